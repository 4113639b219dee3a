#pragma once
// The elements of one canvas in drawing order, with the components that layout and drawing use
// (the rect, a grid layout, the graphics), looked up once and again only when the world's tree
// changes shape (see World::structureVersion), not on every frame.
//
// Order: depth first from the canvas object (node 0), a parent before its children, children
// in sibling order. Nested canvases and everything below them are left out: they draw in their
// own turn. Inactive elements stay listed; walks skip them and their subtrees.

#include <cstdint>
#include <vector>

class Graphic;
class GridLayoutGroup;
class RectTransform;
class SceneObject;

class UiTree {
public:
    struct Node {
        SceneObject* object = nullptr;
        RectTransform* rect = nullptr;    ///< the element's rect, or null
        GridLayoutGroup* grid = nullptr;  ///< its grid layout, or null
        uint32_t firstGraphic = 0;        ///< its graphics: graphics()[firstGraphic, +graphicCount)
        uint32_t graphicCount = 0;
        uint32_t end = 0;  ///< index past the node's subtree (the next node to visit when skipping it)
    };

    /// Brings the lists up to date with the tree under `root` (a compare when nothing changed).
    void Refresh(SceneObject& root);
    const std::vector<Node>& nodes() const { return nodes_; }
    /// Every graphic of the listed elements, each element's in component order.
    const std::vector<Graphic*>& graphics() const { return graphics_; }

private:
    void Add(SceneObject& o, bool root);

    SceneObject* root_ = nullptr;
    uint64_t version_ = 0;  // the world's structure version the lists were made at
    std::vector<Node> nodes_;
    std::vector<Graphic*> graphics_;
};
