#pragma once

/// Registers the input, movement and camera components with their designer fields and
/// operations (idempotent).
void RegisterControlComponents();
