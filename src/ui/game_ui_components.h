#pragma once

/// Registers the game's HUD components (UIManager, MagicText) with their designer fields and
/// operations (idempotent).
void RegisterGameUiComponents();
