/*
 * Turns triangles and convex obstacles into a one-tile Detour navigation mesh by way of Recast,
 * and answers nearest-point, path and slide queries on it. A caller fills a Geometry, may compare
 * its key with an earlier one, and hands it to NavMesh::build, which goes from voxels to regions,
 * contours, polygons and tile data in that order. A failed build gives null and a message. The
 * queries share one dtNavMeshQuery, one filter and one search box, and snap their starting points
 * to a polygon first, because Detour works from polygon references.
 */
#include "platform/nav/nav_mesh.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qx::nav {

namespace {

constexpr unsigned short walkable_flag = 1;
constexpr int max_polys = 512;  // along one path
// The search's node budget. A path search that runs out of nodes can end at the best polygon found
// so far, which find_path reports as partial.
constexpr int max_nodes = 4096;

// A running hash over raw bytes: the order of the calls counts, and so would padding. The types
// passed in must therefore stay free of padding, or equal values could hash differently.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const std::vector<T>& v) {
        // The length goes in first, so that elements moving from one list to the next change the
        // hash even when the joined bytes are the same.
        std::uint64_t n = v.size();
        bytes(&n, sizeof n);
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
};

// Recast's objects, freed with their own functions.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

// Positive when b lies to the left of the line from o to a, zero when the three are in line,
// negative to the right. For o (0,0), a (1,0), b (0,1) it is 1.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

// Corners are not shared between triangles: three new vertices go in each time, so the indices are
// simply the next three numbers.
void Geometry::add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void Geometry::add_obstacle(const std::vector<glm::vec3>& points) {
    if (points.empty()) return;
    Obstacle o{{}, points[0].y, points[0].y};
    std::vector<glm::vec2> p;
    for (glm::vec3 q : points) {
        p.emplace_back(q.x, q.z);
        o.min_y = std::min(o.min_y, q.y);
        o.max_y = std::max(o.max_y, q.y);
    }
    // Andrew's monotone chain; Recast wants the outline's corners in order.
    std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Each of the two passes adds a point at most once, so twice the point count is room enough.
    std::vector<glm::vec2> hull(2 * p.size());
    std::size_t k = 0;
    // The first pass builds one side from left to right, dropping the last corner while it does
    // not make a left turn. The test also drops duplicates and points in line, whose cross is 0.
    // For (0,0), (0,1), (1,0), (1,1) it leaves (0,0), (1,0), (1,1).
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The second pass returns from right to left. The bound t keeps it from popping the first
    // side's corners. In the example it adds (0,1) and then (0,0) again.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The way back ends on the starting corner, so the last entry is a duplicate and goes: five
    // entries become the square's four.
    hull.resize(k > 1 ? k - 1 : k);
    if (hull.size() < 3) return;  // no area from above
    o.outline = std::move(hull);
    obstacles.push_back(std::move(o));
}

// The order of triangles and obstacles is part of the key, so the same scene gathered in another
// order counts as changed.
std::uint64_t Geometry::key(const BuildSettings& s) const {
    Fnv f;
    f.add(vertices);
    f.add(triangles);
    for (const Obstacle& o : obstacles) {
        f.add(o.outline);
        f.bytes(&o.min_y, sizeof o.min_y);
        f.bytes(&o.max_y, sizeof o.max_y);
    }
    // Hashes the settings as one block, which works while BuildSettings holds plain floats and
    // nothing else. A string or pointer member would put addresses in the key.
    f.bytes(&s, sizeof s);
    return f.h;
}

const char* to_string(PathStatus s) {
    switch (s) {
        case PathStatus::complete: return "complete";
        case PathStatus::partial: return "partial";
        case PathStatus::invalid: return "invalid";
    }
    return "invalid";
}

// Defined here because filter_ needs the complete dtQueryFilter to be destroyed. The query points
// into the mesh, so it goes first. Either may still be null after a build that stopped halfway.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::build(const Geometry& g, const BuildSettings& s, std::string& error) {
    // The comma expression stores the message and then returns the null after it; the other
    // failures below do the same.
    if (g.empty()) return error = "no walkable ground to build a navigation mesh on", nullptr;
    // The negated comparisons on cell sizes, height and slope also refuse NaN, for which every
    // comparison is false.
    if (!(s.cell_size > 0) || !(s.cell_height > 0) || !(s.agent_height > 0) || s.agent_radius < 0 || s.agent_max_climb < 0 ||
        !(s.agent_max_slope >= 0 && s.agent_max_slope < 90))
        return error = "navigation settings out of range (cell sizes and agent height above 0, slope 0 to 90)", nullptr;

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Recast counts in whole voxels, so rounding leans to the cautious side: height and radius go
    // up, climb goes down. With the defaults a climb of 0.5 over cells of 0.2 is 2.5, kept as 2,
    // so the highest step is really 0.4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edge_max_length / cfg.cs);
    cfg.maxSimplificationError = s.edge_max_error;
    // Recast wants areas in cells, the settings give a side length: 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.region_min_size * s.region_min_size);
    cfg.mergeRegionArea = static_cast<int>(s.region_merge_size * s.region_merge_size);
    // Six is the most corners Detour takes for a polygon.
    cfg.maxVertsPerPoly = 6;
    // Zero turns height sampling off. Otherwise cells become world units: 6 cells of 0.3 are 1.8.
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;

    const std::vector<int>& tris = g.triangles;
    const int nt = static_cast<int>(tris.size() / 3);
    const int nv = static_cast<int>(g.vertices.size());
    const float* verts = &g.vertices[0].x;

    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agent_height;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long long, since the product of two ints could overflow. At 0.3 a cell the
    // limit is 2000 x 2000 cells, a square of 600 metres.
    if (static_cast<long long>(cfg.width) * cfg.height > 4'000'000)
        return error = "the walkable ground is too large for one navigation tile at this cell size (" + std::to_string(cfg.width) + " x " +
                       std::to_string(cfg.height) + " cells)",
               nullptr;

    rcContext ctx(false);
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return error = "out of memory for the navigation heightfield", nullptr;
    // Triangles start as unwalkable, and the marking changes just those facing up within the slope
    // limit. The rest are still rasterised, so walls and ceilings take up space and headroom.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return error = "the ground could not be rasterised", nullptr;
    // This filter makes spans walkable and the next two take walkable spans away, so it runs first
    // and its additions are checked as well.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return error = "out of memory for the compact heightfield", nullptr;
    // The compact heightfield stands on its own from here, so the larger one is freed before more
    // memory is asked for.
    solid.reset();
    // Obstacles cut the ground away before erosion, so paths keep the agent's radius from them.
    for (const Geometry::Obstacle& o : g.obstacles) {
        // The outline's y is a filler, as the height range is passed separately. The range starts
        // one climb below the obstacle: with a climb of 0.5, a base at 0.3 still cuts a floor at
        // 0, while a base at 3 leaves that floor alone.
        std::vector<float> outline;
        for (glm::vec2 p : o.outline) outline.insert(outline.end(), {p.x, o.min_y, p.y});
        rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(o.outline.size()), o.min_y - s.agent_max_climb, o.max_y,
                             RC_NULL_AREA, *chf);
    }
    // The order is fixed: regions grow from the distance field, which must measure the ground as
    // erosion left it.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return error = "the walkable regions could not be built", nullptr;

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!cset || !pmesh || !dmesh || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return error = "the navigation polygons could not be built", nullptr;
    if (pmesh->npolys == 0) return error = "no walkable ground is left once the agent's size is taken off", nullptr;
    // Detour indexes corners with 16 bits. Checking here gives a clearer message than the failure
    // further on.
    if (pmesh->nverts >= 0xffff) return error = "the navigation mesh has too many corners for one tile", nullptr;
    // The filter lets a polygon through when it shares a flag with it, so one left at 0 would
    // never be found or crossed.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? walkable_flag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // In world units, unlike the voxel counts in cfg. The polygon corners above are in voxels, and
    // bmin, cs and ch turn them back into positions.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    std::memcpy(params.bmin, pmesh->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, pmesh->bmax, sizeof params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return error = "Detour could not make the navigation data", nullptr;

    // make_unique cannot reach the private constructor.
    std::unique_ptr<NavMesh> out(new NavMesh());
    out->settings_ = s;
    out->polygons_ = pmesh->npolys;
    out->mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the block once init succeeds. Until then it is still
    // ours, hence the dtFree on failure.
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return error = "Detour could not take the navigation data", nullptr;
    }
    // The const queries write to this object's node pools, so one mesh must not be searched from
    // two threads at once.
    out->query_ = dtAllocNavMeshQuery();
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, max_nodes)))
        return error = "out of memory for navigation queries", nullptr;
    out->filter_ = std::make_unique<dtQueryFilter>();
    out->filter_->setIncludeFlags(walkable_flag);
    return out;
}

// Half sizes, measured from the point each way. The default agent gets 2 across and 4 up or down;
// a radius of 1.5 would widen that to 3.
glm::vec3 NavMesh::search_extents() const {
    return {std::max(2.0f, 2 * settings_.agent_radius), std::max(4.0f, 2 * settings_.agent_height),
            std::max(2.0f, 2 * settings_.agent_radius)};
}

std::optional<glm::vec3> NavMesh::nearest_point(glm::vec3 p) const {
    const glm::vec3 ext = search_extents();
    dtPolyRef ref = 0;
    glm::vec3 out;
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // tested.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &ext.x, filter_.get(), &ref, &out.x)) || !ref) return std::nullopt;
    return out;
}

Path NavMesh::find_path(glm::vec3 from, glm::vec3 to) const {
    Path path;
    const glm::vec3 ext = search_extents();
    dtPolyRef start = 0, end = 0;
    glm::vec3 sp, ep;
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &ext.x, filter_.get(), &start, &sp.x)) || !start) return path;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, &ext.x, filter_.get(), &end, &ep.x)) || !end) return path;

    dtPolyRef polys[max_polys];
    int count = 0;
    dtStatus st = query_->findPath(start, end, &sp.x, &ep.x, filter_.get(), polys, &count, max_polys);
    if (dtStatusFailed(st) || count == 0) return path;
    const bool reached = polys[count - 1] == end;
    // The search stopped short of the goal's polygon, so the end moves to the closest point of the
    // last polygon it did reach.
    if (!reached) query_->closestPointOnPoly(polys[count - 1], &ep.x, &ep.x, nullptr);

    float corners[max_polys * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&sp.x, &ep.x, polys, count, corners, nullptr, nullptr, &n, max_polys)) || n == 0)
        return path;
    for (int i = 0; i < n; ++i) path.corners.emplace_back(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]);
    // Complete takes both the goal's polygon at the end and a polygon list that was not cut off at
    // max_polys.
    path.status = reached && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL) ? PathStatus::complete : PathStatus::partial;
    return path;
}

glm::vec3 NavMesh::move_along_surface(glm::vec3 from, glm::vec3 to) const {
    const glm::vec3 ext = search_extents();
    dtPolyRef ref = 0;
    glm::vec3 start;
    // Off the mesh the caller gets its own point back; if the slide itself fails, the snapped
    // start.
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &ext.x, filter_.get(), &ref, &start.x)) || !ref) return from;
    dtPolyRef visited[16];
    int nvisited = 0;
    glm::vec3 result = start;
    if (dtStatusFailed(query_->moveAlongSurface(ref, &start.x, &to.x, filter_.get(), &result.x, visited, &nvisited, 16)) || nvisited == 0)
        return start;
    // moveAlongSurface does not fit its result to the ground's height, so that is read from the
    // last polygon visited. If this fails, the height it gave stays.
    float h = result.y;
    if (dtStatusSucceed(query_->getPolyHeight(visited[nvisited - 1], &result.x, &h))) result.y = h;
    return result;
}

}  // namespace qx::nav
