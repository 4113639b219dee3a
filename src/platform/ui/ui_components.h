#pragma once
// Registers the UI component types with their designer fields, so scene data can build a HUD:
// "Canvas", "RectTransform", "UiImage", "Text", "Button", "GridLayoutGroup". Idempotent.

void RegisterUiComponents();
