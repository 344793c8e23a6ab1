// Start-up loading of the real pictures and sounds, the way the game loads them now beside the way it did:
// every file read and decoded in turn on the calling thread (SDL2_image, then a copy into the texture's
// buffer) against the worker pool with pictures decoded straight into their buffers; and the
// high-density atlas with its later pages read only when drawn against every page decoded. Wall time is what
// the player waits; process CPU time is the whole work, on every thread.
#include "platform/assets/AssetManager.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/assets/TextureAtlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string RES = BRIMVEX_RES_DIR;

// The files of the start-up load of one picture set, as kinds and paths.
struct StartFiles {
    std::vector<std::string> raw, sounds, pictures;
    std::string atlasXml;
};

StartFiles startFiles(const std::string& set) {
    StartFiles f;
    f.raw.push_back(RES + "/config.xml");
    for (const auto& entry : std::filesystem::directory_iterator(RES)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("strings_")) f.raw.push_back(entry.path().string());
    }
    f.atlasXml = RES + "/" + set + "/atlas.xml";
    f.pictures.push_back(RES + "/" + set + "/themes/1.png");
    for (const auto& entry : std::filesystem::directory_iterator(RES + "/sounds")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ambient")) f.sounds.push_back(entry.path().string());
    }
    return f;
}

// How files were read before: byte by byte through a stream iterator.
std::vector<std::uint8_t> readByIterator(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How pictures were decoded before: SDL2_image to a surface, converted to RGBA and copied.
std::unique_ptr<pf::TextureSource> decodeThroughSurface(const std::vector<std::uint8_t>& bytes,
                                                        double density) {
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) return nullptr;
    std::string error;
    auto source = pf::ImageDecoder::fromSurface(surface, density, error);
    SDL_FreeSurface(surface);
    return source;
}

void sequentialLoad(benchmark::State& state, const std::string& set, double density) {
    const StartFiles files = startFiles(set);
    for (auto _ : state) {
        std::vector<std::vector<std::uint8_t>> kept;
        for (const std::string& path : files.raw)
            kept.push_back(readByIterator(path));
        for (const std::string& path : files.sounds)
            kept.push_back(readByIterator(path));
        std::vector<std::unique_ptr<pf::TextureSource>> pictures;
        for (const std::string& path : files.pictures)
            pictures.push_back(decodeThroughSurface(readByIterator(path), density));
        const std::vector<std::uint8_t> xml = readByIterator(files.atlasXml);
        for (const std::string& page : pf::TextureAtlas::imagePathsOf(std::string(xml.begin(), xml.end())))
            pictures.push_back(decodeThroughSurface(readByIterator(RES + "/" + set + "/" + page), density));
        benchmark::DoNotOptimize(pictures.data());
        if (pictures.back() == nullptr) state.SkipWithError("a picture did not decode");
    }
}

void workerLoad(benchmark::State& state, const StartFiles& files, double density) {
    for (auto _ : state) {
        pf::AssetManager assets;
        assets.setScaleFactor(density);
        for (const std::string& path : files.raw)
            assets.enqueueRaw(path);
        assets.enqueueAtlas(files.atlasXml);
        for (const std::string& path : files.pictures)
            assets.enqueueTexture(path);
        for (const std::string& path : files.sounds)
            assets.enqueueSound(path);
        assets.loadQueue({});
        assets.finishLoading();
        if (!assets.errors().empty()) state.SkipWithError(assets.errors().front().message.c_str());
        benchmark::DoNotOptimize(assets.getTextureAtlas("atlas"));
    }
}

// The high-density start-up load as it was before its later pages were read only when drawn: the same
// files, from a copy of the atlas XML without the mark, its pages linked beside it.
void everyPageLoad(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brimvex-bench-every-page";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "hd");
    std::vector<std::uint8_t> xmlBytes = readByIterator(RES + "/hd/atlas.xml");
    std::string xml(xmlBytes.begin(), xmlBytes.end());
    for (std::string mark = " readWhenDrawn=\"true\""; xml.find(mark) != std::string::npos;)
        xml.erase(xml.find(mark), mark.size());
    std::ofstream(dir / "hd" / "atlas.xml") << xml;
    for (const std::string& page : pf::TextureAtlas::imagePathsOf(xml))
        std::filesystem::create_symlink(RES + "/hd/" + page, dir / "hd" / page);
    StartFiles files = startFiles("hd");
    files.atlasXml = (dir / "hd" / "atlas.xml").string();
    workerLoad(state, files, 2);
    std::filesystem::remove_all(dir);
}

void BM_StartLoad_Sequential_Standard(benchmark::State& s) {
    sequentialLoad(s, "sd", 1);
}
void BM_StartLoad_Workers_Standard(benchmark::State& s) {
    workerLoad(s, startFiles("sd"), 1);
}
void BM_StartLoad_Sequential_HighDensity(benchmark::State& s) {
    sequentialLoad(s, "hd", 2);
}
void BM_StartLoad_Workers_HighDensity(benchmark::State& s) {
    workerLoad(s, startFiles("hd"), 2);
}
void BM_StartLoad_Workers_HighDensityEveryPage(benchmark::State& s) {
    everyPageLoad(s);
}

void BM_DecodeAtlas_ThroughSurface(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = readByIterator(RES + "/sd/atlas.png");
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeThroughSurface(bytes, 1));
}

void BM_DecodeAtlas_Direct(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = readByIterator(RES + "/sd/atlas.png");
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(pf::ImageDecoder::decode(bytes, 1, error));
}

void BM_ReadAtlas_ByIterator(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(readByIterator(RES + "/hd/atlas_1.png"));
}

void BM_ReadAtlas_OneCall(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    for (auto _ : state) {
        pf::AssetManager::readFile(RES + "/hd/atlas_1.png", bytes, why);
        benchmark::DoNotOptimize(bytes.data());
    }
}

} // namespace

BENCHMARK(BM_StartLoad_Sequential_Standard)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_StartLoad_Workers_Standard)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_StartLoad_Sequential_HighDensity)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_StartLoad_Workers_HighDensity)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_StartLoad_Workers_HighDensityEveryPage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DecodeAtlas_ThroughSurface)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DecodeAtlas_Direct)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ReadAtlas_ByIterator)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ReadAtlas_OneCall)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

BENCHMARK_MAIN();
