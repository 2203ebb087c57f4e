/*
 * Turns surfaces and obstacles into a tiled Detour mesh for one agent kind, and keeps recent
 * results so that the same input need not go through Recast twice. Build looks for the input's
 * bytes in a cache shared by the whole process: a hit copies the kept tiles into a new mesh and
 * logs the old messages again, a miss runs BuildNew under a Recorder and stores the outcome.
 * BuildNew checks the input, gathers the triangles, lays a tile grid over them and adds what
 * BuildTile makes of each square. Bad surfaces and obstacles are logged and left out; bad settings
 * end the build.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/services/Log.h"

namespace {

constexpr unsigned short kWalkableFlag = 1;
// The tile side aimed at, in world units; BuildNew rounds it to whole cells and limits the cell
// count, so a real tile may be smaller or larger.
constexpr float kTileWorldSize = 32.0f;
constexpr int kMaxTileBits = 14;  // of the 22 a 32-bit polygon reference has for tile + polygon

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Positive(float v) { return std::isfinite(v) && v > 0; }

// A stream prints up to six significant digits without trailing zeros: 0.5 comes out as "0.5",
// where std::to_string gives "0.500000".
std::string Text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Text(Vector3 v) { return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")"; }

// Recast's own complaints go to our log, prefixed with the mesh they concern.
class LogContext : public rcContext {
public:
    // The base constructor's true switches on both logging and timers; the timers are switched off
    // again because nothing here reads them.
    explicit LogContext(std::string prefix) : rcContext(true), prefix_(std::move(prefix)) {
        enableTimer(false);
    }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        const std::string text =
            prefix_ + "Recast: " + std::string(msg, static_cast<std::size_t>(len));
        // Recast's progress messages are dropped; errors and warnings go on, and through Log they
        // also reach the Recorder of the running build.
        if (category == RC_LOG_ERROR) Log::Error(text);
        if (category == RC_LOG_WARNING) Log::Warning(text);
    }

private:
    std::string prefix_;
};

// Every usable triangle of the source, with its walkability and its footprint.
struct Soup {
    // The vertices of all accepted surfaces in one array, so the indices in tris count from its
    // start and not from the surface's own first vertex.
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;     // three vertex indices
    std::vector<unsigned char> areas;
    std::vector<float> footprint;  // min x, min z, max x, max z per triangle
    // Bounds of all the vertices, including those no triangle uses. They mean nothing until a
    // surface with vertices is accepted.
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    int walkable = 0;
    int triangles() const { return static_cast<int>(areas.size()); }
};

// Returns the first problem found, or an empty text. Gather reads vertices by index without
// further checks, so each index must be proved in range here.
std::string SurfaceProblem(const NavSurface& s) {
    if (s.indices.size() % 3 != 0)
        return std::to_string(s.indices.size()) + " indices is not a whole number of triangles";
    for (std::size_t i = 0; i < s.vertices.size(); ++i)
        if (!Finite(s.vertices[i]))
            return "vertex " + std::to_string(i) + " " + Text(s.vertices[i]) + " is not finite";
    for (std::size_t i = 0; i < s.indices.size(); ++i)
        if (s.indices[i] < 0 || static_cast<std::size_t>(s.indices[i]) >= s.vertices.size())
            return "index " + std::to_string(i) + " (" + std::to_string(s.indices[i]) +
                   ") is outside its " + std::to_string(s.vertices.size()) + " vertices";
    return {};
}

// Checks only the fields Carve reads for the obstacle's shape: a box may have any radius and a
// cylinder any yaw.
std::string ObstacleProblem(const NavObstacle& o) {
    if (!Finite(o.center)) return "its centre " + Text(o.center) + " is not finite";
    if (o.shape == NavObstacle::Shape::Box) {
        if (!Positive(o.halfExtents.x) || !Positive(o.halfExtents.y) || !Positive(o.halfExtents.z))
            return "its half extents " + Text(o.halfExtents) + " are not all positive";
        if (!std::isfinite(o.yaw)) return "its yaw " + Text(o.yaw) + " is not finite";
    } else {
        if (!Positive(o.radius)) return "its radius " + Text(o.radius) + " is not positive";
        if (!Positive(o.height)) return "its height " + Text(o.height) + " is not positive";
    }
    return {};
}

std::string SettingsProblem(const NavAgentSettings& a) {
    if (!Positive(a.radius)) return "agent radius " + Text(a.radius) + " is not positive";
    if (!Positive(a.height)) return "agent height " + Text(a.height) + " is not positive";
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. Zero is allowed: such an agent climbs no step.
    if (!(a.maxClimb >= 0) || !std::isfinite(a.maxClimb))
        return "maxClimb " + Text(a.maxClimb) + " is negative or not finite";
    // Both ends are excluded. At 90 degrees the limit Gather works out would fall to about zero
    // and walls would count as ground.
    if (!(a.maxSlope > 0 && a.maxSlope < 90))
        return "maxSlope " + Text(a.maxSlope) + " is not between 0 and 90 degrees";
    if (!Positive(a.cellSize)) return "cellSize " + Text(a.cellSize) + " is not positive";
    if (!Positive(a.cellHeight)) return "cellHeight " + Text(a.cellHeight) + " is not positive";
    if (a.maxAgents <= 0) return "maxAgents " + std::to_string(a.maxAgents) + " is not positive";
    return {};
}

// Joins the accepted surfaces into one triangle list. One bad vertex or index leaves out the whole
// surface, because a part of it could leave unexpected gaps.
Soup Gather(const NavMeshSource& source, const std::string& prefix) {
    Soup soup;
    // The upward part of a unit normal at the steepest allowed slope. With maxSlope 45 this is
    // about 0.707: a triangle tilted 30 degrees has 0.866 and is walkable, one tilted 60 degrees
    // has 0.5 and is not.
    const float minUp = std::cos(source.agent.maxSlope * Math::Deg2Rad);
    bool first = true;
    for (const NavSurface& s : source.surfaces) {
        if (const std::string problem = SurfaceProblem(s); !problem.empty()) {
            Log::Error(prefix + "surface '" + s.name + "' left out: " + problem);
            continue;
        }
        // Taken before this surface's vertices are appended, so it is the place its vertex 0 will
        // have in the joined array.
        const int base = static_cast<int>(soup.verts.size() / 3);
        for (const Vector3& v : s.vertices) {
            soup.verts.insert(soup.verts.end(), {v.x, v.y, v.z});
            for (int k = 0; k < 3; ++k) {
                soup.bmin[k] = first ? v[k] : std::min(soup.bmin[k], v[k]);
                soup.bmax[k] = first ? v[k] : std::max(soup.bmax[k], v[k]);
            }
            first = false;
        }
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            const Vector3 a = s.vertices[static_cast<std::size_t>(s.indices[i])];
            const Vector3 b = s.vertices[static_cast<std::size_t>(s.indices[i + 1])];
            const Vector3 c = s.vertices[static_cast<std::size_t>(s.indices[i + 2])];
            const Vector3 n = glm::cross(b - a, c - a);
            // Zero for a degenerate triangle; the test of len below comes first and keeps it from
            // dividing by zero.
            const float len = glm::length(n);
            // Either winding: ground authored facing down is still ground.
            const bool walkable = len > 0 && std::abs(n.y) / len >= minUp;
            soup.tris.insert(soup.tris.end(), {base + s.indices[i], base + s.indices[i + 1],
                                               base + s.indices[i + 2]});
            // Steep triangles are kept as unwalkable rather than dropped: they still fill voxels,
            // and so block the way and limit the headroom under them.
            soup.areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
            soup.walkable += walkable ? 1 : 0;
            soup.footprint.insert(soup.footprint.end(),
                                  {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                   std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})});
        }
    }
    return soup;
}

// Marks the obstacle's footprint unwalkable before erosion, so the erosion keeps the agent
// radius around it as well as around the mesh's outer edges.
void Carve(rcContext& ctx, const NavObstacle& o, float maxClimb, rcCompactHeightfield& chf) {
    // Marking works on the height of the floor, so the volume reaches down by one climb and one
    // cell to catch ground slightly under the obstacle. A box centred at height 1 with half height
    // 1, maxClimb 0.4 and cell height 0.2 marks floors from -0.6 to 2.
    const float below = maxClimb + chf.ch;
    if (o.shape == NavObstacle::Shape::Cylinder) {
        const float base[3] = {o.center.x, o.center.y - o.height * 0.5f - below, o.center.z};
        // The base was lowered by the same amount as is added to the height, so the top stays at
        // the obstacle's own.
        rcMarkCylinderArea(&ctx, base, o.radius, o.height + below, RC_NULL_AREA, chf);
        return;
    }
    const Quaternion turn = Math::AngleAxis(o.yaw, Math::up);
    const Vector3 h = o.halfExtents;
    const Vector3 corners[4] = {{-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}};
    float verts[12];
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = o.center + turn * corners[i];
        verts[i * 3] = p.x;
        verts[i * 3 + 1] = o.center.y;
        verts[i * 3 + 2] = p.z;
    }
    // Recast takes only x and z from the corners; the vertical range comes from the two heights
    // passed here.
    rcMarkConvexPolyArea(&ctx, verts, 4, o.center.y - h.y - below, o.center.y + h.y, RC_NULL_AREA,
                         chf);
}

// What changes from tile to tile. BuildNew reuses one job, setting the position and bounds anew
// for each tile while the rest of cfg stays.
struct TileJob {
    int x = 0, z = 0;
    float bmin[3], bmax[3];  // the tile with its border
    rcConfig cfg{};
};

// One tile's polygons as Detour tile data (owned by the caller), or nullptr when the tile holds
// nothing navigable.
unsigned char* BuildTile(LogContext& ctx, const Soup& soup, const NavMeshSource& source,
                         const std::vector<const NavObstacle*>& obstacles, const TileJob& job,
                         int& dataSize, bool& failed) {
    // A null result has two meanings, told apart by failed: it is set when a step went wrong and
    // left alone when the tile is merely empty. It is never cleared here, so one flag gathers the
    // failures of all tiles.
    const rcConfig& cfg = job.cfg;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    bool anyWalkable = false;
    for (int t = 0; t < soup.triangles(); ++t) {
        const float* f = &soup.footprint[static_cast<std::size_t>(t) * 4];
        // Keeps triangles whose footprint overlaps or just touches the tile with its border.
        // Height is not tested, as a tile spans the full height of the input.
        if (f[2] < job.bmin[0] || f[0] > job.bmax[0] || f[3] < job.bmin[2] || f[1] > job.bmax[2])
            continue;
        tris.insert(tris.end(), soup.tris.begin() + t * 3, soup.tris.begin() + t * 3 + 3);
        areas.push_back(soup.areas[static_cast<std::size_t>(t)]);
        anyWalkable = anyWalkable || areas.back() == RC_WALKABLE_AREA;
    }
    if (!anyWalkable) return nullptr;

    HeightfieldPtr hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch)) {
        failed = true;
        return nullptr;
    }
    // The whole vertex array is passed although only some triangles are, because their indices
    // still refer to the joined array.
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *hf,
                              cfg.walkableClimb)) {
        failed = true;
        return nullptr;
    }
    // This filter turns low steps next to walkable ground walkable, while the two after it only
    // take spans away. It runs first so that they can still reject what it let in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    CompactHeightfieldPtr chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        failed = true;
        return nullptr;
    }
    // The solid voxels are not needed once the compact field exists; freeing them now keeps the
    // two from being in memory together through the remaining steps.
    hf.reset();
    for (const NavObstacle* o : obstacles) Carve(ctx, *o, source.agent.maxClimb, *chf);
    // The order matters: distances are measured to the eroded edges, and the regions are grown
    // from those distances.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        failed = true;
        return nullptr;
    }
    ContourSetPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        failed = true;
        return nullptr;
    }
    if (cset->nconts == 0) return nullptr;
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        failed = true;
        return nullptr;
    }
    if (pmesh->npolys == 0) return nullptr;
    PolyMeshDetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        failed = true;
        return nullptr;
    }
    // Recast leaves the flags at zero, and Detour's query filter passes over a polygon without
    // flags, so each walkable one needs one set.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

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
    // Detour takes these three in world units, unlike the cell counts Recast was given in cfg.
    params.walkableHeight = source.agent.height;
    params.walkableRadius = source.agent.radius;
    params.walkableClimb = source.agent.maxClimb;
    params.tileX = job.x;
    // Detour calls the second axis of its tile grid y; here it is the world's z.
    params.tileY = job.z;
    params.tileLayer = 0;
    // The contour step has already taken the border off these bounds, so they are those of the
    // tile proper and line up with its neighbours'.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    // Detour allocates the data with its own allocator, so it must be released with dtFree or
    // handed to a mesh that does so.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        failed = true;
        return nullptr;
    }
    return data;
}

// The fewest bits that can number v things: 1 gives 0, 5 gives 3 and 8 gives 3.
int Log2Ceil(int v) {
    int bits = 0;
    while ((1 << bits) < v) ++bits;
    return bits;
}

// ---- the kept meshes ------------------------------------------------------------------------

// What one build made: the mesh's set-up and its tiles as Recast made them (before Detour
// linked them into a mesh, which writes into them), in the order they were added, and what
// the build logged.
struct Kept {
    std::string key;
    // Compared before the key, so that a lookup seldom has to compare long keys byte by byte.
    std::size_t hash = 0;
    // False for a build that gave no mesh. Those are kept too: the same bad input then fails again
    // with the same messages and without the work.
    bool built = false;
    dtNavMeshParams params{};
    std::vector<std::vector<unsigned char>> tiles;
    std::vector<std::pair<LogSink::Level, std::string>> log;
    std::size_t bytes = 0;
};

// Appends the value's bytes as they lie in memory, so T must be trivially copyable and have no
// padding. 0.0 and -0.0 give different bytes, which costs at most a needless build.
template <typename T>
void Put(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
void PutAll(std::string& key, const std::vector<T>& values) {
    // The count goes first so that neighbouring fields cannot run together: without it the names
    // "ab", "c" and "a", "bc" would give the same bytes.
    Put(key, values.size());
    if (!values.empty())
        key.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

void PutText(std::string& key, const std::string& text) {
    Put(key, text.size());
    key += text;
}

// Everything the mesh is made from, as bytes: equal keys build equal meshes.
std::string KeyOf(const NavMeshSource& source, NavAgentKind kind) {
    std::string key;
    // The kind, the names and maxAgents do not shape the polygons, but they decide messages or
    // whether the build is refused, and a kept result repeats both. An input that BuildNew starts
    // to read must be added here, or a stale mesh would be returned.
    Put(key, static_cast<int>(kind));
    const NavAgentSettings& a = source.agent;
    for (const float v : {a.radius, a.height, a.maxClimb, a.maxSlope, a.cellSize, a.cellHeight})
        Put(key, v);
    Put(key, a.maxAgents);
    Put(key, source.surfaces.size());
    for (const NavSurface& s : source.surfaces) {
        PutText(key, s.name);
        PutAll(key, s.vertices);
        PutAll(key, s.indices);
    }
    Put(key, source.obstacles.size());
    for (const NavObstacle& o : source.obstacles) {
        PutText(key, o.name);
        Put(key, static_cast<int>(o.shape));
        Put(key, o.center);
        Put(key, o.halfExtents);
        for (const float v : {o.yaw, o.radius, o.height}) Put(key, v);
    }
    return key;
}

// Passes everything on and keeps a copy, so that a mesh made again says what its build said.
class Recorder : public LogSink {
public:
    // The members are initialised in the order they are declared, so kept_ is ready before the
    // sink is installed. The sink in place before comes back in the destructor.
    explicit Recorder(Kept& kept) : kept_(kept), previous_(Log::SetSink(this)) {}
    ~Recorder() override { Log::SetSink(previous_); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void Write(Level level, const std::string& text) override {
        kept_.log.emplace_back(level, text);
        previous_->Write(level, text);
    }
    void Break() override { previous_->Break(); }

private:
    Kept& kept_;
    LogSink* previous_;
};

struct Cache {
    // Guards everything below it. An entry is const and shared, so a thread that took one may go
    // on reading it after unlocking, even if it is evicted meanwhile.
    std::mutex mutex;
    std::list<std::shared_ptr<const Kept>> kept;  // most recently used first
    std::size_t bytes = 0;
    NavMeshBuilder::CacheStats stats;
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // lives to the process's end: meshes may be built at exit
    return *cache;
}

NavMeshPtr MakeAgain(const Kept& kept) {
    // The messages are repeated before the test of built, so a kept failure is reported again as
    // well.
    for (const auto& [level, text] : kept.log) {
        if (level == LogSink::Level::Error) Log::Error(text);
        if (level == LogSink::Level::Warning) Log::Warning(text);
        if (level == LogSink::Level::Message) Log::Message(text);
    }
    if (!kept.built) return nullptr;
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&kept.params))) return nullptr;
    for (const std::vector<unsigned char>& tile : kept.tiles) {
        const int size = static_cast<int>(tile.size());
        // Each mesh gets its own copy, since adding a tile writes links into the data. It comes
        // from dtAlloc because DT_TILE_FREE_DATA makes the mesh release it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        if (!data) return nullptr;
        std::memcpy(data, tile.data(), tile.size());
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // The mesh owns the data only once addTile has succeeded.
            dtFree(data);
            return nullptr;
        }
    }
    return mesh;
}

NavMeshPtr BuildNew(const NavMeshSource& source, NavAgentKind kind, Kept& kept);

}  // namespace

NavMeshBuilder::CacheStats NavMeshBuilder::cacheStats() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Hits and misses are counted as they happen; the entry and byte figures are filled in here
    // from the cache itself.
    CacheStats stats = cache.stats;
    stats.entries = cache.kept.size();
    stats.bytes = cache.bytes;
    return stats;
}

// Meshes already handed out are not touched, as they own their tile data. The counters start again
// from zero too.
void NavMeshBuilder::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.kept.clear();
    cache.bytes = 0;
    cache.stats = {};
}

NavMeshPtr NavMeshBuilder::Build(const NavMeshSource& source, NavAgentKind kind) {
    Cache& cache = TheCache();
    Kept fresh;
    fresh.key = KeyOf(source, kind);
    fresh.hash = std::hash<std::string>{}(fresh.key);
    {
        // Held for the search only. Making the mesh, by either way, happens unlocked so that other
        // threads can use the cache meanwhile.
        std::unique_lock<std::mutex> lock(cache.mutex);
        for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it) {
            if ((*it)->hash != fresh.hash || (*it)->key != fresh.key) continue;
            // Moves the entry to the front without copying it, which keeps the list in order of
            // use for the eviction below.
            cache.kept.splice(cache.kept.begin(), cache.kept, it);
            ++cache.stats.hits;
            const std::shared_ptr<const Kept> kept = cache.kept.front();
            lock.unlock();
            return MakeAgain(*kept);
        }
        ++cache.stats.misses;
    }
    NavMeshPtr mesh;
    {
        // The recorder writes into fresh, so its scope must end, with the old sink restored,
        // before fresh is moved into the cache.
        Recorder recorder(fresh);
        mesh = BuildNew(source, kind, fresh);
    }
    fresh.built = mesh != nullptr;
    fresh.bytes = fresh.key.size();
    for (const auto& tile : fresh.tiles) fresh.bytes += tile.size();
    // A result larger than the whole budget is returned but not kept; storing it would push out
    // every other entry and then itself.
    if (fresh.bytes > kCacheBytes) return mesh;
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Added before fresh is moved from on the next line. The total must stay equal to the sum of
    // the entries' bytes, which the eviction subtracts again.
    cache.bytes += fresh.bytes;
    cache.kept.push_front(std::make_shared<const Kept>(std::move(fresh)));
    while (cache.kept.size() > kCacheEntries || cache.bytes > kCacheBytes) {
        cache.bytes -= cache.kept.back()->bytes;
        cache.kept.pop_back();
    }
    return mesh;
}

namespace {

NavMeshPtr BuildNew(const NavMeshSource& source, NavAgentKind kind, Kept& kept) {
    const std::string prefix = std::string("Navigation (") + NavAgentKindName(kind) + " mesh): ";
    const NavAgentSettings& agent = source.agent;
    if (const std::string problem = SettingsProblem(agent); !problem.empty()) {
        Log::Error(prefix + "not built: " + problem);
        return nullptr;
    }
    Soup soup = Gather(source, prefix);
    // Pointers into the source, used only during this call.
    std::vector<const NavObstacle*> obstacles;
    for (const NavObstacle& o : source.obstacles) {
        if (const std::string problem = ObstacleProblem(o); !problem.empty()) {
            Log::Error(prefix + "obstacle '" + o.name + "' left out: " + problem);
            continue;
        }
        obstacles.push_back(&o);
    }
    const std::string what = std::to_string(source.surfaces.size()) + " surface(s), " +
                             std::to_string(soup.triangles()) + " triangle(s)";
    // Passing this test also means that at least one surface was accepted, so the bounds used
    // below are real.
    if (soup.walkable == 0) {
        Log::Error(prefix + "no navigable ground: " + what +
                   ", none of them walkable (each must be at most " + Text(agent.maxSlope) +
                   " degrees steep and not degenerate)");
        return nullptr;
    }

    const float cs = agent.cellSize;
    // Every tile is built with a border of a few cells on each side: fewer than 64 cells a
    // side would spend more on borders than on the tile.
    const int tileCells = std::clamp(static_cast<int>(std::ceil(kTileWorldSize / cs)), 64, 256);
    // With cellSize 0.25 a tile has 128 cells and is 32 units wide; with 0.1 the 320 cells are cut
    // to 256, giving 25.6 units; with 1 the 32 cells are raised to 64, giving 64 units.
    const float tileWorld = static_cast<float>(tileCells) * cs;
    // Counted in doubles first: absurd bounds must not overflow on the way to the message.
    const double spanX = std::ceil((static_cast<double>(soup.bmax[0]) - soup.bmin[0]) / tileWorld);
    const double spanZ = std::ceil((static_cast<double>(soup.bmax[2]) - soup.bmin[2]) / tileWorld);
    if (std::max(spanX, 1.0) * std::max(spanZ, 1.0) > static_cast<double>(1 << kMaxTileBits)) {
        Log::Error(prefix + "not built: the surfaces cover " + Text(soup.bmax[0] - soup.bmin[0]) +
                   " x " + Text(soup.bmax[2] - soup.bmin[2]) + " units, more than " +
                   std::to_string(1 << kMaxTileBits) + " tiles of " + Text(tileWorld) +
                   " units; use a larger cellSize");
        return nullptr;
    }
    const int tilesX = std::max(1, static_cast<int>(spanX));
    const int tilesZ = std::max(1, static_cast<int>(spanZ));
    // Tiles and polygons share 22 bits of a reference. An area of 100 x 70 units in tiles of 32
    // needs 4 x 3 = 12 tiles, so 4 bits and room for 16, which leaves 18 bits for the polygons of
    // a tile. At the limit of 14 tile bits, 8 are left: 256 polygons.
    const int tileBits = Log2Ceil(tilesX * tilesZ);
    dtNavMeshParams meshParams{};
    // The grid starts at the lowest corner of the input. The tile bounds below are measured from
    // the same corner, so Detour's tile positions and the tiles' contents agree.
    rcVcopy(meshParams.orig, soup.bmin);
    meshParams.tileWidth = tileWorld;
    meshParams.tileHeight = tileWorld;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (22 - tileBits);
    kept.params = meshParams;
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&meshParams))) {
        Log::Error(prefix + "not built: Detour could not set up a mesh of " +
                   std::to_string(tilesX * tilesZ) + " tiles");
        return nullptr;
    }

    TileJob job;
    rcConfig& cfg = job.cfg;
    cfg.cs = cs;
    cfg.ch = agent.cellHeight;
    cfg.walkableSlopeAngle = agent.maxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
    // more agile than the real one. With cell height 0.2, a height of 1.7 becomes 9 cells and a
    // climb of 0.5 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are in cells, so they shrink with the cell size. At 0.2 units a cell, isolated
    // patches under 64 cells (2.56 square units) are dropped, and regions under 400 cells (16
    // square units) are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = tileCells;
    // The border shows the tile what lies beyond its edge, so erosion does not take the edge for a
    // wall. It must be wider than the erosion: a radius of 0.5 with cells of 0.2 erodes 3 cells
    // and gets a border of 6.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    LogContext ctx(prefix);
    const float border = static_cast<float>(cfg.borderSize) * cs;
    int tiles = 0;
    bool failed = false;
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) {
            job.x = x;
            job.z = z;
            cfg.bmin[0] = soup.bmin[0] + static_cast<float>(x) * tileWorld - border;
            // Voxel tops round up to the next cell: starting the grid just under a cell below
            // the lowest surface puts that surface (and any a whole number of cells above it)
            // at its own height rather than a cell higher.
            cfg.bmin[1] = soup.bmin[1] - cfg.ch * 0.99f;
            cfg.bmin[2] = soup.bmin[2] + static_cast<float>(z) * tileWorld - border;
            cfg.bmax[0] = soup.bmin[0] + static_cast<float>(x + 1) * tileWorld + border;
            cfg.bmax[1] = soup.bmax[1] + agent.height;
            cfg.bmax[2] = soup.bmin[2] + static_cast<float>(z + 1) * tileWorld + border;
            rcVcopy(job.bmin, cfg.bmin);
            rcVcopy(job.bmax, cfg.bmax);
            int size = 0;
            unsigned char* data = BuildTile(ctx, soup, source, obstacles, job, size, failed);
            // Nothing to add: the tile is empty, or it went wrong and failed is set. The other
            // tiles go on in both cases.
            if (!data) continue;
            // Copied before addTile, which writes links into the data; the kept tile must stay
            // free of them to be added to another mesh.
            std::vector<unsigned char> copy(data, data + size);
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                failed = true;
                continue;
            }
            kept.tiles.push_back(std::move(copy));
            ++tiles;
        }
    // A partial mesh is still returned and kept, so this message also comes back on each later
    // hit.
    if (failed)
        Log::Error(prefix +
                   "some tiles could not be built (see Recast's messages above); the "
                   "mesh has holes there");
    // Here there were walkable triangles, but filtering, carving, erosion or failures left no
    // polygon in any tile.
    if (tiles == 0) {
        Log::Error(prefix + "no navigable ground: " + what + ", " +
                   std::to_string(obstacles.size()) + " obstacle(s) carved; nothing is left " +
                   "wide enough for an agent of radius " + Text(agent.radius) + " and height " +
                   Text(agent.height));
        return nullptr;
    }
    return mesh;
}

}  // namespace
