#pragma once
// Test failures name a character's state ("Fallen") instead of printing its bytes.

#include <ostream>

#include "characters/character.h"

inline void PrintTo(Character::State s, std::ostream* os) { *os << Character::StateName(s); }
