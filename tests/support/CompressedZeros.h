// A small answer that inflates to a large one, for tests of what a client keeps: `length` zero
// bytes compressed whole, as gzip (`CompressedForm::Gzip`) or as zlib's deflate stream.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <string>

namespace vdl::test {

enum class CompressedForm { Gzip, Deflate };

inline std::string compressedZeros(size_t length, CompressedForm form)
{
    z_stream stream{};
    const int windowBits = form == CompressedForm::Gzip ? 31 : 15;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const std::string zeros(1u << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    size_t fed = 0;
    do {
        const size_t piece = std::min(zeros.size(), length - fed);
        fed += piece;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(piece);
        const int flush = fed == length ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (fed < length);
    deflateEnd(&stream);
    return out;
}

} // namespace vdl::test
