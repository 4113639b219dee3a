/*
 * Steps through a list of objects by switching one off and another on. Update polls the keys and
 * turns the rig, while both public stepping methods go through Step, which keeps the index within
 * the list.
 */
#include "skins/epi_showcase.h"

#include "platform/input/input.h"

void EpiShowcase::Update() {
    // The turn is per frame, so its pace follows the frame rate: 0.5 gives 30 degrees a second at
    // 60 frames and 15 at 30.
    if (useObjectRotation)
        if (SceneObject* rig = rotationObject.get()) rig->transform.Rotate({0, rotationSpeed, 0});
    // Both keys in one frame step forward and back again.
    if (Input::GetKeyDown(nextKey)) NextObject();
    if (Input::GetKeyDown(prevKey)) PreviousObject();
}

void EpiShowcase::NextObject() { Step(1); }

void EpiShowcase::PreviousObject() { Step(-1); }

void EpiShowcase::Step(int by) {
    const int n = static_cast<int>(showcaseObjects.size());
    // Also keeps the remainders below from dividing by zero.
    if (n == 0) return;
    // Brings an index set from outside into range: with 5 objects, -1 becomes 4 and 7 becomes 2.
    index = ((index % n) + n) % n;
    // Hiding comes before showing: in a list of one, both act on the same object, which must end
    // up active.
    if (SceneObject* shown = showcaseObjects[static_cast<size_t>(index)].get()) shown->SetActive(false);
    // Adding n handles C++'s negative remainders: of 5 objects, 0 stepped by -1 gives 4, and 4
    // stepped by 1 gives 0.
    index = ((index + by) % n + n) % n;
    if (SceneObject* next = showcaseObjects[static_cast<size_t>(index)].get()) next->SetActive(true);
}

void EpiShowcase::Describe(TypeBuilder<EpiShowcase>& type) {
    type.Doc("A showcase of models, one shown at a time, stepped with two keys, with a camera rig turning around")
        .Field("showcaseObjects", &EpiShowcase::showcaseObjects, "The objects shown one at a time", Count{1})
        .Field("nextKey", &EpiShowcase::nextKey, "Shows the next object")
        .Field("prevKey", &EpiShowcase::prevKey, "Shows the previous object")
        .Field("useObjectRotation", &EpiShowcase::useObjectRotation, "Turns the rotation object every frame")
        .Field("rotationObject", &EpiShowcase::rotationObject, "The camera rig turned around the shown object")
        .Field("rotationSpeed", &EpiShowcase::rotationSpeed, "Degrees turned per frame about the rig's up axis",
               Unit::kDegrees)
        .Method("NextObject", &EpiShowcase::NextObject, "Shows the next object")
        .Method("PreviousObject", &EpiShowcase::PreviousObject, "Shows the previous object");
}
