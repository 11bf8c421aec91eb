// Loading models: a binary model of 200,000 vertices in four meshes, the same as a text model
// beside RapidJSON's own in-place parse of its file, and an OBJ of 100,000 triangles beside
// tinyobjloader's own load. The models are written once into a private temporary folder.
#include "support/SideBySide.h"
#include "support/WarmMemory.h"

#include "3d/Bundle3D.h"
#include "platform/FileUtils.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Nothing reads this value. It exists so that the call runs during static initialisation, before
// any benchmark.
const bool warmMemory = benchsupport::keepFreedMemory();

// Both grid models are written with this many meshes, and the load checks compare against it.
constexpr int meshCount = 4;
// The product with gridRows must not pass 65,536, because the indices are 16 bits wide. The
// highest one here is 49,999.
constexpr int gridSide = 250; // 250 × 200 vertices = 50,000 per mesh
constexpr int gridRows = 200;

// A private folder for the generated models, removed when the program ends.
std::string folder()
{
    // Made on the first call and destroyed at normal exit, so every model written in one run
    // shares one folder.
    struct Folder {
        std::string path;
        Folder()
        {
            // The process id keeps two runs at the same time out of each other's files.
            const auto made = std::filesystem::temp_directory_path() / ("vandrel-bench-models-" + std::to_string(::getpid()));
            std::filesystem::create_directories(made);
            // Ends in a slash because callers append a bare file name.
            path = made.string() + "/";
        }
        ~Folder()
        {
            // Takes the error so that remove_all does not throw for it, which in a destructor
            // would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder made;
    return made.path;
}

// One grid mesh: position, normal and texture coordinate per vertex, two triangles per cell.
struct Grid {
    // Eight floats per vertex, in the order both model writers declare their attributes.
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
};

Grid grid(int mesh)
{
    Grid g;
    for (int y = 0; y < gridRows; ++y)
        for (int x = 0; x < gridSide; ++x) {
            const auto fx = static_cast<float>(x) * 0.1f;
            const auto fy = static_cast<float>(y) * 0.1f;
            // The mesh number lifts each grid by one unit and the product term bends it: x = 10, y
            // = 20 in mesh 0 gives a height of 0.01 * 1 * 2 = 0.02.
            g.vertices.insert(g.vertices.end(), {fx, fy, static_cast<float>(mesh) + 0.01f * fx * fy, 0.0f, 0.0f, 1.0f,
                                                 fx / gridSide, fy / gridRows});
        }
    // Stops one short in both directions, since a cell needs a neighbour to the right and above:
    // 249 * 199 cells give 297,306 indices.
    for (int y = 0; y + 1 < gridRows; ++y)
        for (int x = 0; x + 1 < gridSide; ++x) {
            // For x = 2, y = 1 the corners are 252, 253, 502 and 503, and the triangles 252, 253,
            // 503 and 252, 503, 502.
            const auto a = static_cast<std::uint16_t>(y * gridSide + x);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + gridSide);
            const auto d = static_cast<std::uint16_t>(c + 1);
            g.indices.insert(g.indices.end(), {a, b, d, a, d, c});
        }
    return g;
}

void append(std::string& out, const void* bytes, std::size_t size)
{
    out.append(static_cast<const char*>(bytes), size);
}
// Copies the value in the machine's own byte order, as the vertex and index arrays are copied too.
void u32(std::string& out, std::uint32_t value) { append(out, &value, 4); }
// A length in bytes and then the text, with no terminating zero.
void str(std::string& out, const std::string& text)
{
    u32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file can be opened as soon
    // as this returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const std::string& binaryModel()
{
    // The static's initialiser writes the file on the first call only. Benchmarks call this before
    // their loop to keep the writing out of the timing.
    static const std::string path = [] {
        // The length is given because the literal holds zero bytes; without it the string would
        // end after three characters.
        std::string out("M3B\0\0\x09", 6);
        u32(out, 1);
        str(out, "grid");
        u32(out, 34);
        // The offset is not known until its own four bytes are written, so a zero holds the place
        // and is patched after. It stands at byte 22 and gets the value 26, where the mesh data
        // begins.
        const std::size_t offsetAt = out.size();
        u32(out, 0);
        const auto offset = static_cast<std::uint32_t>(out.size());
        std::memcpy(out.data() + offsetAt, &offset, 4);
        u32(out, meshCount);
        for (int m = 0; m < meshCount; ++m) {
            const Grid g = grid(m);
            u32(out, 3);
            // The sizes add up to the eight floats of a Grid vertex, and the order must follow it.
            const struct {
                std::uint32_t size;
                const char* name;
            } attributes[] = {{3, "VERTEX_ATTRIB_POSITION"}, {3, "VERTEX_ATTRIB_NORMAL"}, {2, "VERTEX_ATTRIB_TEX_COORD"}};
            for (const auto& a : attributes) {
                u32(out, a.size);
                str(out, "GL_FLOAT");
                str(out, a.name);
            }
            // Counts floats, not vertices: 50,000 * 8 = 400,000, followed by 1,600,000 bytes.
            u32(out, static_cast<std::uint32_t>(g.vertices.size()));
            append(out, g.vertices.data(), g.vertices.size() * 4);
            u32(out, 1);
            str(out, "part" + std::to_string(m));
            // Counts indices, while the bytes that follow are twice as many.
            u32(out, static_cast<std::uint32_t>(g.indices.size()));
            append(out, g.indices.data(), g.indices.size() * 2);
            const float box[6] = {0, 0, 0, 25, 20, 5};
            append(out, box, sizeof box);
        }
        const std::string file = folder() + "grid.m3b";
        writeFile(file, out);
        return file;
    }();
    return path;
}

const std::string& textModel()
{
    static const std::string path = [] {
        std::string out = R"({"version": "0.9", "meshes": [)";
        char number[32];
        for (int m = 0; m < meshCount; ++m) {
            const Grid g = grid(m);
            out += m ? ", " : "";
            out += R"({"attributes": [{"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"},)"
                   R"({"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_NORMAL"},)"
                   R"({"size": 2, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_TEX_COORD"}], "vertices": [)";
            for (std::size_t i = 0; i < g.vertices.size(); ++i) {
                // Nine significant digits bring a float back exactly, so the text model holds the
                // same vertices as the binary one.
                std::snprintf(number, sizeof number, "%s%.9g", i ? "," : "", static_cast<double>(g.vertices[i]));
                out += number;
            }
            out += R"(], "parts": [{"id": "part)" + std::to_string(m) + R"(", "indices": [)";
            for (std::size_t i = 0; i < g.indices.size(); ++i)
                out += (i ? "," : "") + std::to_string(g.indices[i]);
            // Closes the part, the list of parts and the mesh; the list of meshes is closed after
            // the loop.
            out += R"(], "aabb": [0, 0, 0, 25, 20, 5]}]})";
        }
        out += "]}";
        const std::string file = folder() + "grid.m3t";
        writeFile(file, out);
        return file;
    }();
    return path;
}

// 100,000 triangles in four shapes of 25,000, each a grid whose corners share positions,
// texture coordinates and normals, with two materials.
const std::string& objModel()
{
    static const std::string path = [] {
        constexpr int side = 126; // 125 × 100 cells × 2 = 25,000 triangles
        constexpr int rows = 101;
        std::string out = "mtllib grid.mtl\n";
        char line[192];
        int base = 0;
        for (int shape = 0; shape < 4; ++shape) {
            out += "o shape" + std::to_string(shape) + "\n";
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < side; ++x) {
                    // Position, texture coordinate and normal are written together for each
                    // vertex, so one number serves for all three in a face. The shape number is
                    // the height, which keeps the shapes apart.
                    std::snprintf(line, sizeof line, "v %.4f %.4f %d\nvt %.4f %.4f\nvn 0 0 1\n", x * 0.1, y * 0.1, shape,
                                  x / double(side), y / double(rows));
                    out += line;
                }
            for (int y = 0; y + 1 < rows; ++y) {
                // Switches material on every row of cells, so each shape uses both, 50 rows
                // apiece.
                out += y % 2 ? "usemtl stone\n" : "usemtl wood\n";
                for (int x = 0; x + 1 < side; ++x) {
                    // OBJ counts from 1 and through the whole file, not per shape. A shape has
                    // 12,726 vertices, so the first cell of shape 1 has the corners 12727, 12728,
                    // 12853 and 12854.
                    const int a = base + y * side + x + 1;
                    const int b = a + 1;
                    const int c = a + side;
                    const int d = c + 1;
                    std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b,
                                  d, d, d, a, a, a, d, d, d, c, c, c);
                    out += line;
                }
            }
            base += side * rows;
        }
        // Lies beside the OBJ because the mtllib line names it without a folder.
        writeFile(folder() + "grid.mtl", "newmtl wood\nmap_Kd wood.png\nnewmtl stone\nmap_Kd stone.png\n");
        const std::string file = folder() + "grid.obj";
        writeFile(file, out);
        return file;
    }();
    return path;
}

void BM_LoadM3b200kVerticesInFourMeshes(benchmark::State& state)
{
    const std::string& path = binaryModel();
    for (auto _ : state) {
        // A new bundle and new mesh data every round, so each load starts from nothing. Freeing
        // them is part of the measured time.
        ax::Bundle3D bundle;
        ax::MeshDatas meshes;
        if (!bundle.load(path) || !bundle.loadMeshes(meshes) || meshes.meshDatas.size() != meshCount) {
            state.SkipWithError("the binary model did not load");
            break;
        }
        // Index 3 exists because the check above has made sure of four meshes.
        benchmark::DoNotOptimize(meshes.meshDatas[3]->vertices.data());
    }
}
BENCHMARK(BM_LoadM3b200kVerticesInFourMeshes)->Unit(benchmark::kMillisecond);

void BM_LoadM3tBesideRapidJsonInSituParse(benchmark::State& state)
{
    const std::string& path = textModel();
    bool loaded = true;
    benchsupport::sideBySide(state, {
        {"m3t", [&] {
             ax::Bundle3D bundle;
             ax::MeshDatas meshes;
             // The old value comes last in the chain, so one failure is remembered while later
             // rounds still do the full load. Placed first, it would cut them short and they would
             // time nothing.
             loaded = bundle.load(path) && bundle.loadMeshes(meshes) && meshes.meshDatas.size() == meshCount && loaded;
         }},
        {"rapidjson", [&] {
             // The file read as the loader reads it, so that both sides pay the same for it.
             std::string text = ax::FileUtils::getInstance()->getStringFromFile(path);
             rapidjson::Document document;
             // Parsing in place overwrites the text and leaves the document pointing into it. Each
             // round therefore reads a new copy, declared first so that it outlives the document.
             document.ParseInsitu(text.data());
             benchmark::DoNotOptimize(document.IsObject());
         }},
    });
    // The lambdas only record a failure; it is reported once both sides have run.
    if (!loaded)
        state.SkipWithError("the text model did not load");
}
BENCHMARK(BM_LoadM3tBesideRapidJsonInSituParse)->Unit(benchmark::kMillisecond);

void BM_LoadObj100kTrianglesBesideTinyObjLoader(benchmark::State& state)
{
    const std::string& path = objModel();
    // tinyobjloader is told where to look for the material file named in the OBJ.
    const std::string base = folder();
    bool loaded = true;
    benchsupport::sideBySide(state, {
        {"import", [&] {
             ax::MeshDatas meshes;
             ax::MaterialDatas materials;
             ax::NodeDatas nodes;
             loaded = ax::Bundle3D::loadObj(meshes, materials, nodes, path) && meshes.meshDatas.size() == 4 && loaded;
         }},
        {"tinyobjloader", [&] {
             tinyobj::attrib_t attributes;
             std::vector<tinyobj::shape_t> shapes;
             std::vector<tinyobj::material_t> materials;
             std::string warning;
             std::string error;
             // The last two arguments ask for triangulation, which finds only triangles here, and
             // for no default vertex colours, as the file has none.
             tinyobj::LoadObj(&attributes, &shapes, &materials, &warning, &error, path.c_str(), base.c_str(), true, false);
             benchmark::DoNotOptimize(shapes.data());
         }},
    });
    if (!loaded)
        state.SkipWithError("the OBJ did not import");
}
BENCHMARK(BM_LoadObj100kTrianglesBesideTinyObjLoader)->Unit(benchmark::kMillisecond);

} // namespace
