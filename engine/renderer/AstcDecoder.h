// ASTC software decoding on a pool of worker threads.
//
// A caller turns an image into a job, queues it and waits until every block is decoded; the
// workers claim blocks 128 at a time from the front job of the queue and drop a job from the
// queue once all its blocks are claimed, then go on with the next one. So several callers may
// decode at once and no queued job is left waiting while a worker is idle. Blocks are decoded by
// libastcenc with the LDR profile; the output is 8-bit RGBA (red first), rows of width x 4
// bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ax {

class astc_decompress_job_manager {
public:
  // Starts `workers` threads (at least one).
  explicit astc_decompress_job_manager(unsigned workers);
  // Stops and joins the workers; jobs still queued are abandoned (their callers are gone).
  ~astc_decompress_job_manager();
  astc_decompress_job_manager(const astc_decompress_job_manager&) = delete;
  astc_decompress_job_manager& operator=(const astc_decompress_job_manager&) = delete;

  // The process-wide pool, one worker per processor core, made on first use.
  static astc_decompress_job_manager& getInstance();

  // Decodes an image into destination (width x height x 4 bytes), blocking until it is done.
  // Returns 0 when decoded; 1 when the source holds fewer bytes than astc::sourceSize; 2 when the
  // sizes are not positive, beyond the image limits, or the block size is not a 2D ASTC one.
  int decompress(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height,
                 int blockWidth, int blockHeight);

  unsigned workerCount() const;

private:
  struct State;
  // The body of each worker thread.
  void run(unsigned index);

  std::unique_ptr<State> _state;
};

namespace astc {

// Bytes of source data a width x height image of blockWidth x blockHeight blocks needs
// (16 per block); 0 when a size is not positive.
size_t sourceSize(int width, int height, int blockWidth, int blockHeight);

// astc_decompress_job_manager::getInstance().decompress(...).
int decompress(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height,
               int blockWidth, int blockHeight);

}  // namespace astc
}  // namespace ax
