#include "ui/show_on_open.h"

#include "platform/core/type_registry.h"

// The widgets hide themselves when created, which may come after this panel is enabled: the
// first showing waits for the first frame.
void ShowOnOpen::Start() {
    started_ = true;
    ShowAll();
}

void ShowOnOpen::OnEnable() {
    if (started_) ShowAll();
}

void ShowOnOpen::ShowAll() {
    for (auto& o : objects)
        if (o) o->SetActive(true);
}

void ShowOnOpen::Describe(TypeBuilder<ShowOnOpen>& type) {
    type.Doc("A panel that shows the listed widgets whenever it opens (widgets that hide themselves when created)")
        .Field("objects", &ShowOnOpen::objects, "Objects shown whenever the panel opens", kRequired, Count{1});
}
