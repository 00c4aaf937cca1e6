/*
 * Feeds small lists of draw items to build_draw_plan and checks the plan it fills. The plan's
 * order holds item indices in drawing order, and a batch is a run of that order given by first and
 * count. Items that cannot be drawn are listed in rejected and unseen ones are counted in culled,
 * and neither kind reaches order. The fixture keeps items and plan between builds, so a test can
 * change the items and build again. The last two tests cover shader names with their default
 * queues, and the camera.
 */
#include "platform/render/draw_plan.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

using namespace qx::gfx;

// Camera at the origin looking down -z; meshes 0..2 are unit spheres' bounds.
class DrawPlanTest : public testing::Test {
protected:
    // An identity view makes world and view space the same, so an item's depth is its distance
    // along -z.
    const glm::mat4 view{1.0f};
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 100.0f);
    // The bounds are all alike, so the mesh id affects grouping but not visibility. Ids from 3 up
    // name no mesh.
    const std::vector<MeshBounds> meshes{{{0, 0, 0}, 0.5f}, {{0, 0, 0}, 0.5f}, {{0, 0, 0}, 0.5f}};
    std::vector<DrawItem> items;
    DrawPlan plan;

    // Items are numbered by the order of these calls, and the expected orders below use those
    // numbers. An empty queue leaves the choice to the shader, and a negative distance puts the
    // item behind the camera.
    void add(MeshId mesh, Shader shader, float distance, std::optional<int> queue = std::nullopt, float x = 0) {
        DrawItem item;
        item.mesh = mesh;
        item.shader = shader;
        item.queue = queue;
        item.model = glm::translate(glm::mat4(1.0f), {x, 0.0f, -distance});
        items.push_back(item);
    }
    void build(bool batching = true) { build_draw_plan(items, meshes, view, projection, batching, plan); }
    std::vector<std::uint32_t> batch_items(std::size_t b) const {
        // at() throws if the plan has too few batches, so the test fails instead of reading past
        // the end.
        const Batch& batch = plan.batches.at(b);
        return {plan.order.begin() + batch.first, plan.order.begin() + batch.first + batch.count};
    }
};

TEST_F(DrawPlanTest, OpaqueGroupsByShaderAndMeshNearestGroupFirst) {
    add(0, Shader::toon_basic, 9);   // 0
    add(1, Shader::toon_basic, 3);   // 1
    add(0, Shader::toon_basic, 2);   // 2
    add(0, Shader::standard, 5);     // 3
    add(1, Shader::toon_basic, 7);   // 4
    build();
    // Groups are ordered by their nearest member: 2 for mesh 0, 3 for mesh 1 and 5 for the
    // standard shader. Item 0 is the farthest of all at 9, yet it draws second because it belongs
    // to the first group.
    ASSERT_EQ(plan.batches.size(), 3u);
    EXPECT_EQ(batch_items(0), (std::vector<std::uint32_t>{2, 0}));  // nearest member at 2
    EXPECT_EQ(batch_items(1), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_EQ(batch_items(2), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(plan.batches[1].mesh, 1u);
    EXPECT_EQ(plan.batches[2].shader, Shader::standard);
}

TEST_F(DrawPlanTest, BlendedItemsGoBackToFrontAfterOpaqueMergingOnlyNeighbours) {
    add(0, Shader::transparent_diffuse, 4);  // 0
    add(0, Shader::toon_basic, 20);          // 1
    add(0, Shader::transparent_diffuse, 8);  // 2
    add(1, Shader::transparent_diffuse, 6);  // 3: between 2 and 0, so they cannot share a draw
    add(0, Shader::transparent_diffuse, 9);  // 4
    build();
    // The blended depths run 9, 8, 6, 4. Items 4 and 2 are neighbours with the same mesh and
    // shader, so they merge. Adding item 0 to that batch would draw it before item 3, which lies
    // behind it, and the blending would be wrong.
    EXPECT_EQ(plan.order, (std::vector<std::uint32_t>{1, 4, 2, 3, 0}));
    ASSERT_EQ(plan.batches.size(), 4u);
    EXPECT_EQ(batch_items(1), (std::vector<std::uint32_t>{4, 2}));
    EXPECT_EQ(plan.batches[1].queue, queue_transparent);
}

TEST_F(DrawPlanTest, QueuesComeFirstWhateverTheDistance) {
    add(0, Shader::toon_basic, 2);                          // 0: geometry
    add(0, Shader::toon_basic, 30, 1000);                   // 1: background
    add(0, Shader::transparent_diffuse, 3, 2400);           // 2: blended shader in an opaque queue
    add(0, Shader::toon_basic, 5, 4000);                    // 3: overlay, sorted as blended
    add(0, Shader::unlit, 10);                              // 4: transparent
    build();
    EXPECT_EQ(plan.order, (std::vector<std::uint32_t>{1, 0, 2, 4, 3}));
}

TEST_F(DrawPlanTest, WithoutBatchingEveryItemDrawsAloneFrontToBack) {
    add(0, Shader::toon_basic, 9);
    add(1, Shader::toon_basic, 3);
    add(0, Shader::toon_basic, 2);
    add(0, Shader::toon_basic, 2);  // tie: item order decides
    build(false);
    // Items 2 and 3 match in mesh, shader and depth but still get a batch each.
    EXPECT_EQ(plan.order, (std::vector<std::uint32_t>{2, 3, 1, 0}));
    EXPECT_EQ(plan.batches.size(), 4u);
    for (const Batch& b : plan.batches) EXPECT_EQ(b.count, 1u);
}

TEST_F(DrawPlanTest, CullsWhatTheCameraCannotSee) {
    add(0, Shader::toon_basic, -5);            // behind
    add(0, Shader::toon_basic, 5, {}, 40);     // far to the right
    add(0, Shader::toon_basic, 200);           // past the far plane
    // At depth 5 the view reaches 5 * tan(30°) * 16/9, about 5.13, to each side. The centre at 5.2
    // is outside, but the radius of 0.5 reaches in, so testing centres alone would lose this item.
    add(0, Shader::toon_basic, 5, {}, 5.2f);   // edge pokes into view
    add(0, Shader::toon_basic, 5);             // in view
    items[1].model = glm::scale(items[1].model, glm::vec3(1, 1, 1));
    build();
    EXPECT_EQ(plan.culled, 3u);
    EXPECT_EQ(plan.order, (std::vector<std::uint32_t>{3, 4}));
}

TEST_F(DrawPlanTest, LargeScaleKeepsABigItemVisible) {
    add(0, Shader::toon_basic, 5, {}, 40);
    // The radius of 0.5 grows to 40 along z only. The far end then lies at depth 45, where the
    // view is about 46 wide to each side, so the item really is visible at x = 40. Scaling the
    // bounds by the x axis or by the average of the axes would cull it.
    items[0].model = glm::scale(items[0].model, glm::vec3(1, 1, 80));
    build();
    EXPECT_EQ(plan.culled, 0u);
}

TEST_F(DrawPlanTest, RejectsUnknownMeshesAndBrokenTransforms) {
    add(7, Shader::toon_basic, 5);   // 0: no such mesh
    add(0, Shader::toon_basic, 5);   // 1
    add(0, Shader::toon_basic, 5);   // 2: NaN
    add(0, Shader::toon_basic, 5);   // 3: infinite scale
    // model[3] is the translation column. Comparisons with NaN are false, so such an item could
    // upset both culling and sorting if it were let through.
    items[2].model[3][0] = std::nanf("");
    items[3].model[1][1] = INFINITY;
    build();
    EXPECT_EQ(plan.rejected, (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(plan.order, (std::vector<std::uint32_t>{1}));
}

TEST_F(DrawPlanTest, ReusedPlanStartsClean) {
    add(7, Shader::toon_basic, 5);
    add(0, Shader::toon_basic, -5);
    build();
    // The first build left one rejected and one culled item, and the second must not carry either
    // over.
    items = {};
    add(0, Shader::toon_basic, 5);
    build();
    EXPECT_TRUE(plan.rejected.empty());
    EXPECT_EQ(plan.culled, 0u);
    EXPECT_EQ(plan.order.size(), 1u);
    EXPECT_EQ(plan.batches.size(), 1u);
}

TEST(Shaders, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < shader_count; ++i) {
        const auto shader = static_cast<Shader>(i);
        EXPECT_EQ(shader_from_name(shader_name(shader)), shader);
    }
    EXPECT_EQ(shader_from_name("Toon/Basic"), Shader::toon_basic);
    // Names are matched by case, and an unknown one gives an empty result, not a default shader.
    EXPECT_EQ(shader_from_name("toon/basic"), std::nullopt);
    EXPECT_EQ(default_queue(Shader::standard), queue_geometry);
    EXPECT_EQ(default_queue(Shader::blob_shadow), queue_shadow);
    EXPECT_EQ(default_queue(Shader::unlit), queue_transparent);
}

TEST(Camera, PositionAndProjectionKinds) {
    Camera camera;
    camera.view = glm::lookAt(glm::vec3(3, 4, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    // The translation column of this view is about (0, 0, -7.07), so position() has to undo the
    // rotation as well to get the eye back.
    const glm::vec3 p = camera.position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.y, 4, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    camera.orthographic = true;
    // A half height of 2 at aspect 2 gives a half width of 4, so (4, 2) is the top right corner.
    camera.ortho_half_height = 2;
    // A point at the top edge of an orthographic view lands on clip y = 1 whatever its depth.
    const glm::vec4 clip = camera.projection(2.0f) * glm::vec4(4, 2, -50, 1);
    EXPECT_NEAR(clip.y / clip.w, 1.0f, 1e-5f);
    EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-5f);
}

}  // namespace
