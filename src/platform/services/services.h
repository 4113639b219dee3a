#pragma once
// Where game code finds the run's platform services: the settings store, the advert service
// and haptics. The program sets them at start-up and clears them at exit; tests set their own.
// Game code checks for null only where a Part of the game says a service may be missing.

class AdService;
class Haptics;
class SettingsStore;

struct Services {
    static inline SettingsStore* store = nullptr;
    static inline AdService* ads = nullptr;
    static inline Haptics* haptics = nullptr;
};
