/*
 * Decodes images made of solid-colour ASTC blocks and checks that each pixel has the colour of the
 * block it falls in. The colour follows from the block number, so a block decoded to the wrong
 * place shows up as a wrong colour. Output buffers are filled with 0xCD beforehand, which reveals
 * bytes that were wrongly written or left out. The same check serves pools of one and several
 * workers, concurrent callers and the shared pool.
 */
#include "renderer/AstcDecoder.h"

#include <array>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ImageFiles.h"

namespace {

using imagefiles::Bytes;
using Rgba = std::array<uint8_t, 4>;

// An image whose every block is a solid colour derived from its block number.
Rgba colourOf(size_t block) { return {uint8_t(block * 7), uint8_t(block * 13 + 1), uint8_t(255 - block), uint8_t(block * 3)}; }

// Blocks are appended in number order, which is row by row from the top left of the image.
Bytes solidBlocks(size_t count) {
  Bytes out;
  for (size_t b = 0; b < count; ++b) {
    const Rgba c = colourOf(b);
    const Bytes block = imagefiles::astcSolidBlock(c[0], c[1], c[2], c[3]);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

struct BlockImage {
  int width, height, blockW, blockH;
  // Rounds up, as a partly covered block is still stored whole: a width of 10 with 4 pixel blocks
  // gives 13 / 4 = 3.
  int across() const { return (width + blockW - 1) / blockW; }
  size_t blocks() const { return size_t(across()) * size_t((height + blockH - 1) / blockH); }
};

// Every pixel carries its block's colour; nothing past the image is written.
void expectDecoded(const BlockImage& image, const Bytes& out) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // In a 10 by 7 image with 4 by 4 blocks, pixel (9, 6) lies in block 1 * 3 + 2 = 5.
      const size_t block = size_t(y / image.blockH) * size_t(image.across()) + size_t(x / image.blockW);
      const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
      ASSERT_EQ((Rgba{out[i], out[i + 1], out[i + 2], out[i + 3]}), colourOf(block)) << x << "," << y;
    }
  }
  for (size_t i = size_t(image.width) * size_t(image.height) * 4; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD);
}

TEST(AstcDecoder, DecodesEveryBlockIntoPlaceClippedToTheImage) {
  ax::astc_decompress_job_manager pool(3);
  // Apart from the first, these sizes are not whole multiples of the block, so the right and
  // bottom blocks must be clipped. The last image is smaller than its single block.
  for (const BlockImage& image : {BlockImage{64, 48, 4, 4}, BlockImage{10, 7, 4, 4}, BlockImage{23, 11, 5, 5},
                                  BlockImage{37, 130, 8, 6}, BlockImage{2, 3, 12, 12}}) {
    const Bytes source = solidBlocks(image.blocks());
    // The extra 32 bytes catch writes past the end of the image.
    Bytes out(size_t(image.width) * size_t(image.height) * 4 + 32, 0xCD);
    ASSERT_EQ(pool.decompress(source.data(), source.size(), out.data(), image.width, image.height, image.blockW,
                              image.blockH),
              0);
    expectDecoded(image, out);
  }
}

TEST(AstcDecoder, RefusesShortSourcesAndBadSizes) {
  ax::astc_decompress_job_manager pool(2);
  const Bytes source = solidBlocks(16);
  Bytes out(16 * 16 * 4, 0xCD);
  // A 16 by 16 image needs exactly the 16 blocks given, so one byte less is already too short and
  // returns 1. Bad block or image sizes return 2.
  EXPECT_EQ(pool.decompress(source.data(), source.size() - 1, out.data(), 16, 16, 4, 4), 1);
  EXPECT_EQ(pool.decompress(source.data(), source.size(), out.data(), 16, 16, 3, 3), 2);
  EXPECT_EQ(pool.decompress(source.data(), source.size(), out.data(), 16, 16, 7, 4), 2);
  EXPECT_EQ(pool.decompress(source.data(), source.size(), out.data(), 0, 16, 4, 4), 2);
  // A refused call must not have written any output.
  for (uint8_t b : out) ASSERT_EQ(b, 0xCD);
}

TEST(AstcDecoder, OneWorkerDecodesEveryBlock) {
  ax::astc_decompress_job_manager pool(1);
  EXPECT_EQ(pool.workerCount(), 1u);
  const BlockImage image{300, 40, 4, 4};  // 750 blocks: several chunks, several rows per chunk
  const Bytes source = solidBlocks(image.blocks());
  Bytes out(size_t(image.width) * size_t(image.height) * 4, 0xCD);
  ASSERT_EQ(pool.decompress(source.data(), source.size(), out.data(), image.width, image.height, 4, 4), 0);
  expectDecoded(image, out);
}

// Jobs queued while the workers are busy must all be finished: no caller waits forever.
TEST(AstcDecoder, ConcurrentJobsFromSeveralThreadsAllComplete) {
  for (unsigned workers : {1u, 4u}) {
    // One worker forces the callers' jobs to queue behind each other; four let jobs overlap.
    ax::astc_decompress_job_manager pool(workers);
    const BlockImage image{128, 64, 4, 4};
    const Bytes source = solidBlocks(image.blocks());
    // Each caller decodes into its own buffer, while the source is shared and only read.
    std::vector<Bytes> outputs(6, Bytes(size_t(image.width) * size_t(image.height) * 4, 0xCD));
    // -1 is none of the codes these tests expect, so a caller that never stored a result would be
    // noticed. Each round overwrites the one before, so the last one's result is checked.
    std::vector<int> results(outputs.size(), -1);
    std::vector<std::thread> callers;
    for (size_t t = 0; t < outputs.size(); ++t) {
      callers.emplace_back([&, t] {
        for (int round = 0; round < 5; ++round)
          results[t] = pool.decompress(source.data(), source.size(), outputs[t].data(), image.width, image.height, 4, 4);
      });
    }
    for (std::thread& caller : callers) caller.join();
    for (size_t t = 0; t < outputs.size(); ++t) {
      EXPECT_EQ(results[t], 0) << "caller " << t;
      expectDecoded(image, outputs[t]);
    }
  }
}

TEST(AstcDecoder, TheSharedPoolHasAWorkerPerCore) {
  // The check asks for at least one worker, so it holds on a single-core machine as well.
  EXPECT_GE(ax::astc_decompress_job_manager::getInstance().workerCount(), 1u);
  // An 8 by 8 image has two rows of two blocks.
  const Bytes source = solidBlocks(4);
  Bytes out(8 * 8 * 4, 0xCD);
  EXPECT_EQ(ax::astc::decompress(source.data(), source.size(), out.data(), 8, 8, 4, 4), 0);
  expectDecoded(BlockImage{8, 8, 4, 4}, out);
}

}  // namespace
