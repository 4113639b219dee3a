#pragma once
// Registration of the game flow's components (GameManager, LevelManager, Loading, Level,
// Board, Activator, and the Enemy the boards hold) with their designer fields and the
// operations scene data may call by name.

/// Registers the flow components (idempotent).
void RegisterFlowComponents();
