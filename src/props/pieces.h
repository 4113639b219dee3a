#pragma once
// The pre-cut pieces of a breakable: rigid bodies on inactive child objects of the intact
// object, hidden inside it and taking no part in the simulation until the break. Breaking
// activates them, moves them to the top of the scene where they are, and blows them apart.

#include <string>
#include <vector>

#include "anim/base/vec.h"
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

class Component;

using Pieces = std::vector<Ref<Rigidbody>>;

/// Gives every piece the fastest speed at which the physics pushes it out of an overlap (the
/// pieces overlap one another when they appear).
void SetPiecesDepenetration(const Pieces& pieces, float maxDepenetrationVelocity);

/// In list order: activates each piece, detaches it to the top level keeping its world pose,
/// and applies an explosion impulse centred on `centre` within `radius`, upward modifier 0, of
/// `strength`, times the piece's mass when `perUnitMass` (so that every piece gains the same
/// speed whatever its mass). A piece beyond the radius gets no impulse. Returns how many pieces
/// were released.
int ReleasePieces(const Pieces& pieces, Vec3 centre, float strength, float radius, bool perUnitMass);

/// Refuses pieces that are not rigid bodies on inactive objects below `owner`: a piece that
/// is already simulated, or one left behind when the intact object goes, is a data fault.
bool ValidatePieces(const Component& owner, const Pieces& pieces, const char* field, std::string& error);
