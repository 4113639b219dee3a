#pragma once
// Where game code finds the run's platform services: the settings store, the advert service
// and haptics. The program sets them at start-up and clears them at exit; tests set their own.
// Any of them may be null (a tool or a test that needs none): the game then goes on without
// it — an advert's callback runs at once as if none could be shown, stored values read as
// their defaults and are not kept, a vibration does nothing.

class AdService;
class Haptics;
class SettingsStore;

struct Services {
    static inline SettingsStore* store = nullptr;
    static inline AdService* ads = nullptr;
    static inline Haptics* haptics = nullptr;
};
