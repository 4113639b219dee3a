/*
 * Flattens a canvas's object tree into a depth-first array; Refresh decides when to rebuild it and
 * Add fills it recursively.
 */
#include "platform/ui/ui_tree.h"

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"

void UiTree::Refresh(SceneObject& root) {
    const uint64_t version = root.world().structureVersion();
    if (&root == root_ && version == version_) return;
    root_ = &root;
    version_ = version;
    nodes_.clear();
    graphics_.clear();
    Add(root, true);
}

void UiTree::Add(SceneObject& o, bool root) {
    if (!root && o.GetComponent<Canvas>()) return;
    const size_t index = nodes_.size();
    Node node;
    node.object = &o;
    node.rect = o.GetComponent<RectTransform>();
    node.grid = o.GetComponent<GridLayoutGroup>();
    node.firstGraphic = static_cast<uint32_t>(graphics_.size());
    // Appends to the shared list; the growth is this element's count.
    o.GetComponents(graphics_);
    node.graphicCount = static_cast<uint32_t>(graphics_.size()) - node.firstGraphic;
    nodes_.push_back(node);
    for (SceneObject* child : o.children()) Add(*child, false);
    // Set by index because the children's pushes may have moved the nodes. A leaf at index 4 gets
    // end 5.
    nodes_[index].end = static_cast<uint32_t>(nodes_.size());
}
