// ASTC software decoding on a pool of worker threads (one per processor core).
//
// A caller turns an image into a job and waits until every block is decoded; workers claim
// blocks 128 at a time from the front job of the queue. Several callers may decode at once
// (their jobs are done one after the other). Blocks are decoded by libastcenc with the LDR
// profile; the output is 8-bit RGBA (red first), rows of width x 4 bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ax::astc {

// Bytes of source data a width x height image of bw x bh blocks needs (16 per block).
size_t sourceSize(int width, int height, int blockWidth, int blockHeight);

// Decodes an image into destination (width x height x 4 bytes), blocking until it is done.
// Returns 0 when decoded, 1 when the source holds fewer bytes than sourceSize, and 2 when the
// sizes are not positive, the block size is not one ASTC defines for 2D images, or the
// decoder cannot be set up (nothing is decoded in those cases).
int decompress(const uint8_t* source, size_t sourceLength, uint8_t* destination, int width, int height,
               int blockWidth, int blockHeight);

// The number of worker threads the pool runs (made on first use).
unsigned workerCount();

}  // namespace ax::astc
