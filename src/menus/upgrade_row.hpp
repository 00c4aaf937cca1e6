#pragma once
// One row of the workshop: pips for the upgrade level reached and, on sale, only the next step
// of the upgrade. When every step is bought, the row shows its "all done" sign instead.
#include <string>
#include <vector>

#include "menus/get_item.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class UpgradeRow : public Behaviour {
public:
    std::string preferenceName;  // the upgrade key the row's offers store
    std::vector<Ref<GetItem>> offers;  // the steps, lowest first
    std::vector<Ref<Image>> pips;      // one per step, lit once the stored level reaches it
    glm::vec4 litColor{1, 0.84f, 0.04f, 1};
    glm::vec4 unlitColor{1, 1, 1, 0.35f};
    Ref<GameObject> allBought;

    void start() override;
    void update() override;
    static void describe(Schema<UpgradeRow>& s);

private:
    void refresh();
};

}  // namespace qx
