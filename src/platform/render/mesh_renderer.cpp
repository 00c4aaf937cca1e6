/*
 * Checks mesh names as they are read from JSON, and gives a renderer its own copy of a shared
 * material the first time it asks to change one.
 */
#include "platform/render/mesh_renderer.hpp"

#include <filesystem>

#include "platform/asset_file.hpp"

namespace qx {

namespace {
// "terrain" draws the heights of the object's TerrainCollider.
constexpr std::string_view builtin_meshes[] = {"box", "cylinder", "sphere", "cone", "torus", "plane", "disc", "terrain"};
}

bool MeshName::builtin() const {
    for (std::string_view b : builtin_meshes) {
        if (b == name) return true;
    }
    return false;
}

// Works on a candidate, so m keeps its old value when a check fails. Built-in names pass without a
// look at the disk.
bool FieldCodec<MeshName>::from_json(MeshName& m, const Json& j, LoadContext& ctx, std::string& error) {
    if (!j.is_string()) return error = "expected a mesh name, got " + json_kind(j), false;
    MeshName candidate{j.get<std::string>()};
    if (!candidate.builtin()) {
        const std::string stem = ctx.engine().assets_dir() + "/meshes/" + candidate.name;
        // The name is tested first, so exists() is asked only about names that pass.
        const bool asset = valid_asset_name(candidate.name) &&
                           (std::filesystem::exists(stem + ".json") || std::filesystem::exists(stem + ".obj"));
        if (!asset) {
            error = "unknown mesh \"" + candidate.name +
                    "\" (the built-in ones are box, cylinder, sphere, cone, torus, plane, disc and terrain; no asset " + stem +
                    ".json or .obj)";
            return false;
        }
    }
    m = std::move(candidate);
    return true;
}

void MeshRenderer::describe(Schema<MeshRenderer>& s) {
    s.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material_).field("cast_shadow", &MeshRenderer::cast_shadow);
}

// Copies a material that is still shared, and makes a fresh one when there is none, even if own_
// is set, as after set_material with null. Later calls return the same object until a setter
// replaces it.
Material& MeshRenderer::material() {
    if (!own_ || !material_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        own_ = true;
    }
    return *material_;
}

void Light::describe(Schema<Light>& s) { s.field("color", &Light::color).field("intensity", &Light::intensity); }

}  // namespace qx
