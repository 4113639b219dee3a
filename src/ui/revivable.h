#pragma once
// The player's character as the revive offer sees it: what a watched advert puts back on its
// board. The player's character (in characters/, above this folder) implements it; the offer
// revives the first one found in the scene.

class Revivable {
public:
    virtual ~Revivable() = default;
    /// Puts the character back on its board after a fall.
    virtual void Save() = 0;
};
