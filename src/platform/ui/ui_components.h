#pragma once
// The screen-space UI types (Canvas, RectTransform, UiImage, Text, Button, GridLayoutGroup),
// registered with the type registry under the names data uses; each describes its designer
// fields and operations in its own .cpp. Safe to call more than once.
void RegisterUiComponents();
