#pragma once
#include "platform/assets/PageReadAhead.h"
#include "platform/assets/TextureAtlas.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Texture.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// One file that could not be loaded; `message` names the file and says why.
struct AssetError {
    std::string path;
    std::string message;
};

// Loads files in queues and keeps each under its name without directory and extension ("res/sd/atlas.xml"
// is "atlas"). Files are read and pictures decoded on the shared worker pool as soon as a batch is handed
// over; update() takes them in queue order, a few per call, so a loading screen can draw its progress
// between frames; the ratio reported after each file rises to exactly 1.
//
// Raw files, textures, atlases and sounds are kept apart, so a raw "atlas" and a texture "atlas" can both
// exist. Sounds are kept as their encoded bytes; the sound layer decodes them.
//
// A file that cannot be loaded is reported once (error callback, else the debug output), recorded in
// errors(), and skipped: the queue goes on and still ends at 1.
//
// TEXTURES_RESTORED is dispatched on the manager after a lost graphics context, once every texture it holds
// is ready to be drawn again.
//
// Loaded pictures keep their pixels only until the graphics backend has its own copy; after that they are
// read again from their file by whoever asks for them (the backend after a lost context included). A
// picture that nothing has drawn SETTLE_FRAMES updates after loading ended gives its pixels up too, until
// something draws it. Atlas pages marked to be read when drawn (the pictures of screens not shown first)
// are not decoded while loading at all: only their size is read, and their pixels when first drawn.
class AssetManager : public EventDispatcher {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using ProgressCallback = std::function<void(double ratio)>;
    using ErrorCallback = std::function<void(const AssetError&)>;

    AssetManager();
    ~AssetManager() override;

    // Pixels per logical point of the textures queued from now on: 2 for the high-resolution set.
    void setScaleFactor(double density);
    double scaleFactor() const { return scaleFactor_; }
    // Files loaded per update() call; at least 1.
    void setItemsPerStep(int count);
    // With a budget, update() takes the files the workers have finished, waiting for them at most until the
    // budget is spent, so loading takes as few frames as the disk allows while each frame still gets drawn.
    // Without one (0), update() waits for exactly its item count of files: a headless run repeats frame
    // for frame.
    void setStepBudgetMs(double ms) { stepBudgetMs_ = ms; }
    // On: a loose picture a batch loads goes up to the graphics backend in slices over the next frames,
    // and the batch reports its end only once it is up (or the backend dropped it), so that the frame
    // that first shows it does not upload it whole. Off at start-up, where the first frame waits anyway.
    void setUploadBeforeUse(bool on) { uploadBeforeUse_ = on; }
    // Frames that leave no time for uploads must not hold a batch back for ever: after this many updates
    // it ends anyway, and the first drawing uploads what is left.
    static constexpr int MAX_UPLOAD_WAIT_UPDATES = 30;
    static constexpr int SETTLE_FRAMES = 2;

    void enqueueRaw(const std::string& path);
    void enqueueTexture(const std::string& path);
    // The atlas XML; its picture is the file its imagePath names, next to it (else the same name as .png).
    // Counts as two files in the progress, the picture and the XML.
    void enqueueAtlas(const std::string& xmlPath);
    void enqueueSound(const std::string& path);
    // By extension: .png/.jpg/.bmp a texture, .mp3/.ogg/.wav a sound, anything else raw.
    void enqueue(const std::string& path);
    // Files queued but not yet handed to loadQueue().
    int numQueuedAssets() const { return static_cast<int>(queue_.size()); }
    // Starts reading (and decoding) a file that a batch will ask for soon, e.g. while the window opens.
    // A batch that queues the same file with the same kind and density takes the result; one that nobody
    // asks for is dropped when the last batch has finished.
    void prefetchTexture(const std::string& path);
    void prefetchAtlas(const std::string& xmlPath);
    void prefetchRaw(const std::string& path);
    void prefetchSound(const std::string& path);
    // Files fetched ahead that no batch has asked for yet.
    int numPrefetched() const { return static_cast<int>(prefetched_.size()); }
    // No picture, sound or table the game ships comes near this: a larger file is refused, not read.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
    // Reads a whole file in one call into a buffer of its size; false and a reason in `why` when it cannot
    // (only a regular file of at most MAX_FILE_BYTES is read).
    static bool readFile(const std::string& path, Bytes& out, std::string& why);
    // Reads at most the first `count` bytes of a file (fewer when it is shorter).
    static bool readFileHead(const std::string& path, size_t count, Bytes& out, std::string& why);

    // Hands everything queued so far to the loader as one batch. `onProgress` gets the batch's ratio after
    // every file; an empty batch reports 1 at the next update(). Batches load one after the other.
    void loadQueue(ProgressCallback onProgress);
    // Loads the next few files; true while any batch is unfinished. Callbacks may queue more.
    bool update();
    // Loads everything handed over, at once.
    void finishLoading();
    bool isLoading() const { return !batches_.empty(); }
    // Drops the files queued and the batches not yet loaded, without reporting them.
    void cancelLoading();

    void setErrorCallback(ErrorCallback callback) { onError_ = std::move(callback); }
    const std::vector<AssetError>& errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }

    const Bytes* getRaw(const std::string& name) const;
    std::string getRawText(const std::string& name) const;
    std::vector<std::string> getRawNames() const;

    // A loose texture, else the first atlas (in name order) holding a region of that name; else empty.
    Texture getTexture(const std::string& name) const;
    // Loose textures and atlas regions whose names begin with `prefix`, in name order.
    std::vector<Texture> getTextures(const std::string& prefix) const;
    bool hasTexture(const std::string& name) const { return textures_.count(name) != 0; }
    TextureSource* getTextureSource(const std::string& name) const;
    const TextureAtlas* getTextureAtlas(const std::string& name) const;
    // Keeps an already decoded picture under `name`, replacing none: false if the name is taken.
    bool addTexture(const std::string& name, std::unique_ptr<TextureSource> source);

    const Bytes* getSound(const std::string& name) const;
    const std::map<std::string, Bytes>& sounds() const { return sounds_; }

    // Frees the texture (or atlas, raw file, sound) of that name, if there is one.
    void removeTexture(const std::string& name);
    void removeTextureAtlas(const std::string& name);
    void removeRaw(const std::string& name);
    void removeSound(const std::string& name);
    // Frees everything loaded (not the errors, not the batches).
    void purge();

    // Reads ahead, on the loading threads, every atlas page that is read when first drawn and has not
    // been: such a page then costs the frame that first draws it nothing of its decoding (see
    // PageReadAhead). The pixels arrive one page a frame through update().
    void readAheadLaterPages();
    bool isReadingAhead() const { return readAhead_.isReading(); }

    // Marks every texture for upload again and announces TEXTURES_RESTORED.
    void restoreTextures();

    // For the frame loop and the graphics backend, which know no game objects: every live manager.
    static void updateAll();
    static void restoreAllTextures();

  private:
    enum class Kind { Raw, Texture, Atlas, Sound };
    struct Item {
        Kind kind;
        std::string path;
        double density;
    };
    // What a worker makes of one item, away from the manager's state; the game's thread files it.
    struct Prepared {
        Bytes bytes;
        std::unique_ptr<TextureSource> picture;
        std::unique_ptr<TextureAtlas> atlas;
        std::vector<std::string> pagePaths;
        std::string errorPath;
        std::string error;
        bool skipped = false;
    };
    using Pending = std::future<Prepared>;
    struct Batch {
        std::vector<Item> items;
        std::vector<Pending> pending;
        size_t next = 0;
        int doneWeight = 0;
        int totalWeight = 0;
        ProgressCallback onProgress;
        // Loose pictures of this batch handed to the backend ahead of use, by name.
        std::vector<std::string> uploading;
        int uploadWaits = 0;
    };

    static int weightOf(Kind kind) { return kind == Kind::Atlas ? 2 : 1; }
    static std::string nameOf(const std::string& path);
    // One page of an atlas, decoded on a worker.
    struct Page {
        std::string path;
        std::unique_ptr<TextureSource> picture;
        std::string error;
    };
    static Page readPage(const std::string& path, double density);
    static Page pageToReadWhenDrawn(const std::string& path, double density);
    static Prepared prepare(const Item& item);
    static Pending ready(Prepared&& prepared);
    static TextureSource::Reloader reloaderOf(const std::string& path);
    Pending submit(const Item& item);
    Pending submitAtlas(const Item& item);
    static Prepared assembleAtlas(const Item& item, const std::string& xml,
                                  std::vector<std::future<Page>>& pages);
    static std::string prefetchKey(const Item& item);
    Pending startLoading(const Item& item);
    void prefetch(Kind kind, const std::string& path);
    // True when `item` is a loose picture that now goes up ahead of use.
    bool file(const Item& item, Prepared&& prepared);
    bool isUploadingAhead(const Batch& batch) const;
    bool isLoaded(const Item& item) const;
    void fail(const std::string& path, const std::string& why);
    // False when the next file is not here yet and `mayWait` lets the batch wait for it.
    bool advanceBatch(bool mayWait);
    void releaseUndrawn();
    // Whether the oldest batch's next file is ready within `waitMs` (negative: however long it takes).
    bool nextReady(double waitMs);

    double scaleFactor_ = 1;
    int itemsPerStep_ = 1;
    // Updates since the last batch finished, until SETTLE_FRAMES; -1 when nothing is to settle.
    int settling_ = -1;
    double stepBudgetMs_ = 0;
    bool uploadBeforeUse_ = false;
    std::vector<Item> queue_;
    std::deque<std::unique_ptr<Batch>> batches_;
    std::map<std::string, Pending> prefetched_;
    std::vector<AssetError> errors_;
    ErrorCallback onError_;

    std::map<std::string, Bytes> raw_;
    std::map<std::string, std::unique_ptr<TextureSource>> textures_;
    std::map<std::string, std::unique_ptr<TextureAtlas>> atlases_;
    std::map<std::string, Bytes> sounds_;

    // Last, so that it goes first: its reads are handed to the atlases above.
    PageReadAhead readAhead_;

    static std::vector<AssetManager*>& live();
};

} // namespace pf
