// The ASTC worker pool.
//
// Jobs wait in a queue; every idle worker takes the front job and claims chunks of 128 blocks
// through the job's atomic counter, so chunks never overlap and workers write disjoint parts of
// the destination. A worker that finds the counter past the total drops the job from the queue
// (if it is still the front one) and goes straight on to the next job; workers sleep only while
// the queue is empty. The caller waits on its own job until all blocks are counted done, so a
// job can never be stranded behind a finished one.
//
// Each worker keeps one single-threaded libastcenc context, for the block size it met last; a
// chunk is decoded as runs of blocks within one block row (a sub-image the library decodes in one call),
// copied into the destination clipped to the image.
#include "renderer/AstcDecoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <astcenc.h>

#include "renderer/ImageLimits.h"

namespace ax {
namespace {

constexpr uint32_t kChunkBlocks = 128;
constexpr size_t kBlockBytes = 16;

struct Job {
  const uint8_t* source = nullptr;
  uint8_t* destination = nullptr;
  int width = 0;
  int height = 0;
  int blockWidth = 0;
  int blockHeight = 0;
  uint32_t across = 0;
  uint32_t down = 0;
  uint32_t total = 0;
  std::atomic<uint32_t> next{0};
  std::atomic<bool> failed{false};

  std::mutex mutex;
  std::condition_variable finished;
  uint32_t done = 0;  // guarded by mutex
};

struct ContextDeleter {
  void operator()(astcenc_context* context) const { astcenc_context_free(context); }
};
using ContextPtr = std::unique_ptr<astcenc_context, ContextDeleter>;

bool configFor(int blockWidth, int blockHeight, astcenc_config& config) {
  return astcenc_config_init(ASTCENC_PRF_LDR, unsigned(blockWidth), unsigned(blockHeight), 1, ASTCENC_PRE_FASTEST,
                             ASTCENC_FLG_DECOMPRESS_ONLY, &config) == ASTCENC_SUCCESS;
}

// One worker's decoders and scratch memory.
class WorkerDecoder {
public:
  // Decodes blocks [first, end) of the job; false when the library refused.
  bool decode(const Job& job, uint32_t first, uint32_t end) {
    astcenc_context* context = contextFor(job.blockWidth, job.blockHeight);
    if (!context) return false;
    static const astcenc_swizzle kIdentity{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const size_t stride = size_t(job.width) * 4;
    bool ok = true;
    for (uint32_t b = first; b < end;) {
      const uint32_t row = (b / job.across) % job.down;
      const uint32_t column = b % job.across;
      const uint32_t run = std::min(end - b, job.across - column);
      const int x0 = int(column) * job.blockWidth;
      const int y0 = int(row) * job.blockHeight;
      const int w = std::min(int(run) * job.blockWidth, job.width - x0);
      const int h = std::min(job.blockHeight, job.height - y0);
      _scratch.resize(size_t(w) * h * 4);
      void* slice = _scratch.data();
      astcenc_image image{unsigned(w), unsigned(h), 1, ASTCENC_TYPE_U8, &slice};
      if (astcenc_decompress_image(context, job.source + size_t(b) * kBlockBytes, size_t(run) * kBlockBytes, &image,
                                   &kIdentity, 0) != ASTCENC_SUCCESS) {
        ok = false;
      } else {
        for (int y = 0; y < h; ++y)
          std::copy_n(_scratch.data() + size_t(y) * w * 4, size_t(w) * 4,
                      job.destination + size_t(y0 + y) * stride + size_t(x0) * 4);
      }
      b += run;
    }
    return ok;
  }

private:
  // The decoder is kept for the block size met last: making one takes tens of milliseconds and
  // several megabytes, so it is made once per worker while the block size stays the same, and
  // replaced (not added to) when it changes, which bounds the memory to one decoder per worker.
  astcenc_context* contextFor(int blockWidth, int blockHeight) {
    const int key = blockWidth * 256 + blockHeight;
    if (!_context || _key != key) {
      _context.reset();
      astcenc_config config;
      astcenc_context* context = nullptr;
      if (!configFor(blockWidth, blockHeight, config) || astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return nullptr;
      _context.reset(context);
      _key = key;
    }
    return _context.get();
  }

  ContextPtr _context;
  int _key = 0;
  std::vector<uint8_t> _scratch;
};

}  // namespace

struct astc_decompress_job_manager::State {
  std::mutex queueMutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Job>> queue;  // guarded by queueMutex
  bool stop = false;                       // guarded by queueMutex
  std::vector<std::thread> threads;
};

astc_decompress_job_manager::astc_decompress_job_manager(unsigned workers) : _state(std::make_unique<State>()) {
  workers = std::max(workers, 1u);
  _state->threads.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) _state->threads.emplace_back([this, i] { run(i); });
}

astc_decompress_job_manager::~astc_decompress_job_manager() {
  {
    std::lock_guard<std::mutex> lock(_state->queueMutex);
    _state->stop = true;
    _state->queue.clear();
  }
  _state->wake.notify_all();
  for (std::thread& thread : _state->threads) thread.join();
}

astc_decompress_job_manager& astc_decompress_job_manager::getInstance() {
  static astc_decompress_job_manager instance(std::thread::hardware_concurrency());
  return instance;
}

unsigned astc_decompress_job_manager::workerCount() const { return unsigned(_state->threads.size()); }

void astc_decompress_job_manager::run(unsigned /*index*/) {
  WorkerDecoder decoder;
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(_state->queueMutex);
      _state->wake.wait(lock, [&] { return _state->stop || !_state->queue.empty(); });
      if (_state->stop) return;
      job = _state->queue.front();
    }
    for (;;) {
      const uint32_t first = job->next.fetch_add(kChunkBlocks);
      if (first >= job->total) break;
      const uint32_t end = std::min(first + kChunkBlocks, job->total);
      if (!decoder.decode(*job, first, end)) job->failed = true;
      std::lock_guard<std::mutex> lock(job->mutex);
      job->done += end - first;
      if (job->done == job->total) job->finished.notify_all();
    }
    std::lock_guard<std::mutex> lock(_state->queueMutex);
    if (!_state->queue.empty() && _state->queue.front() == job) _state->queue.pop_front();
  }
}

int astc_decompress_job_manager::decompress(const uint8_t* source, size_t sourceLength, uint8_t* destination,
                                            int width, int height, int blockWidth, int blockHeight) {
  if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0 || !imageFitsLimits(width, height, 4))
    return 2;
  astcenc_config config;
  if (!destination || !configFor(blockWidth, blockHeight, config)) return 2;
  const size_t needed = astc::sourceSize(width, height, blockWidth, blockHeight);
  if (!source || sourceLength < needed) return 1;

  auto job = std::make_shared<Job>();
  job->source = source;
  job->destination = destination;
  job->width = width;
  job->height = height;
  job->blockWidth = blockWidth;
  job->blockHeight = blockHeight;
  job->across = uint32_t((width + blockWidth - 1) / blockWidth);
  job->down = uint32_t((height + blockHeight - 1) / blockHeight);
  job->total = job->across * job->down;
  {
    std::lock_guard<std::mutex> lock(_state->queueMutex);
    _state->queue.push_back(job);
  }
  _state->wake.notify_all();

  std::unique_lock<std::mutex> lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done == job->total; });
  return job->failed ? 2 : 0;
}

namespace astc {

size_t sourceSize(int width, int height, int blockWidth, int blockHeight) {
  if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0) return 0;
  return size_t((width + blockWidth - 1) / blockWidth) * size_t((height + blockHeight - 1) / blockHeight) * kBlockBytes;
}

int decompress(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height,
               int blockWidth, int blockHeight) {
  return astc_decompress_job_manager::getInstance().decompress(source, sourceLength, destination, width, height,
                                                               blockWidth, blockHeight);
}

}  // namespace astc
}  // namespace ax
