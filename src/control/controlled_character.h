#pragma once
// The character as the movement controller reads it: whether it reaches for or carries
// something, which lowers its top speed. The player's character (in characters/, above this
// folder) implements it; the controller's designer field `player` refers to it.

class ControlledCharacter {
public:
    virtual ~ControlledCharacter() = default;
    /// Reaching for or carrying something (the character's Grabbing and AnimatingGrab states).
    virtual bool IsGrabbing() const = 0;
};
