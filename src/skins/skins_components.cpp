/*
 * Registers the skin types under the names that data files use and adds a check of the skin
 * folder. It has to run before a catalogue is loaded, because LoadCatalogue looks SkinData up in
 * the registry and gives up without it.
 */
#include "skins/skins_components.h"

#include "platform/assets/asset_check.h"
#include "platform/core/type_registry.h"
#include "skins/epi_showcase.h"
#include "skins/skin_button_ui.h"
#include "skins/skin_data.h"
#include "skins/skin_manager.h"
#include "skins/skin_screenshot_taker.h"
#include "skins/skin_setter.h"
#include "skins/skins_ui.h"

void RegisterSkinComponents() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Register<SkinData>("SkinData");
    r.Register<AttachmentPointAndTransform>("AttachmentPointAndTransform");
    r.Register<SkinManager>("SkinManager");
    r.Register<SkinSetter>("SkinSetter");
    r.Register<SkinsUI>("SkinsUI");
    r.Register<SkinButtonUI>("SkinButtonUI");
    r.Register<EpiShowcase>("EpiShowcase");
    r.Register<SkinScreenshotTaker>("SkinScreenshotTaker");
    // Each record is checked as its file is read; across the files, the identifiers are unique.
    RegisterFolderCheck(SkinManager::kFolder, [](AssetDatabase& db, std::vector<std::string>& errors) {
        // Collects the single-file problems and is then dropped, so they are not reported twice;
        // only repeated identifiers reach `errors`.
        std::vector<std::string> eachFile;
        SkinManager::LoadCatalogue(db, eachFile, &errors);
    });
}
