// vandrel_fontgen: makes the sample mod's bitmap fonts from a TrueType font at build time.
//
//   vandrel_fontgen bmfont  FONT.ttf PIXELS OUT.fnt OUT.png
//       the characters 32 to 126 packed into one page (white, coverage in alpha), and the
//       AngelCode text description of them, with the font's kerning pairs;
//   vandrel_fontgen charmap FONT.ttf CELL_W CELL_H FIRST LAST COLUMNS OUT.png
//       a character map: characters FIRST to LAST, each centred in a CELL_W × CELL_H cell,
//       COLUMNS cells a row from the top-left.
//
// The output depends only on the font file and the arguments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace {

// An RGBA image with 8 bits a channel: rows run from the top without padding, so rgba holds width
// * height * 4 bytes. resize must come before blit, since blit clips against the size set there.
struct Page {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  void resize(int w, int h) {
    width = w;
    height = h;
    // The cast makes the whole product a size_t, so a large page does not overflow int.
    rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;  // white; only alpha carries the glyphs
    }
  }
  // Copies glyph coverage into the alpha channel with the bitmap's top-left at (x, y). It replaces
  // alpha instead of blending, and drops pixels outside the page, so x and y may be negative. The
  // bitmap must hold one byte a pixel, as FT_LOAD_RENDER makes it.
  void blit(const FT_Bitmap& bitmap, int x, int y) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int px = x + static_cast<int>(column);
        const int py = y + static_cast<int>(row);
        if (px >= 0 && py >= 0 && px < width && py < height) {
          // With a width of 256, pixel (3, 2) has its alpha at (2 * 256 + 3) * 4 + 3 = 2063.
          rgba[(static_cast<size_t>(py) * width + px) * 4 + 3] = bitmap.buffer[row * bitmap.pitch + column];
        }
      }
    }
  }
};

bool writePng(const std::string& path, const Page& page) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a failure in any png call below ends
  // here and releases the writer and the file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, page.width, page.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < page.height; ++row) {
    png_write_row(png, page.rgba.data() + static_cast<size_t>(row) * page.width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a write error such as a full disk may show only
  // here.
  return std::fclose(file) == 0;
}

// Only '/' separates folders: "out/ui.png" gives "ui.png", and a path without a slash comes back
// unchanged.
std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns 1 so that a caller can print the message and hand back the exit status in one statement.
int fail(const char* message) {
  std::fprintf(stderr, "vandrel_fontgen: %s\n", message);
  return 1;
}

// Packs the glyphs left to right in rows, running the same placement loop twice: once to learn the
// height, once to draw. Both files are written at the end of the second pass.
int makeBitmapFont(FT_Face face, int pixels, const std::string& fntPath, const std::string& pngPath) {
  constexpr int kFirst = 32;
  constexpr int kLast = 126;
  constexpr int kPageWidth = 256;
  constexpr int kPadding = 1;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
  // FreeType gives these metrics in 64ths of a pixel; the shift makes whole pixels, so 1216
  // becomes 19.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight = static_cast<int>(face->size->metrics.height >> 6);

  // x, y, w and h are the ink's rectangle in the page, without its padding; the offsets run from
  // the pen position and the top of the line to that rectangle.
  struct Glyph {
    int id, x, y, w, h, xoffset, yoffset, xadvance;
  };
  std::vector<Glyph> glyphs;
  // First pass: place; second: draw into a page of the height the placement needed.
  int penX = 0, penY = 0, rowHeight = 0;
  for (int pass = 0; pass < 2; ++pass) {
    Page page;
    if (pass == 1) {
      // The height doubles from 16 until the rows of the first pass fit: with penY 60 and
      // rowHeight 18, 78 pixels are needed and the page becomes 128 high.
      int height = 16;
      while (height < penY + rowHeight) {
        height *= 2;
      }
      page.resize(kPageWidth, height);
    }
    // This reset has to follow the height calculation, which still reads the first pass's totals.
    penX = penY = rowHeight = 0;
    glyphs.clear();
    for (int c = kFirst; c <= kLast; ++c) {
      // A glyph's bitmap size is known only once it is rendered, so the first pass renders too.
      // The next load overwrites the slot, so everything needed from it is taken within this turn.
      if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) {
        continue;
      }
      const FT_GlyphSlot slot = face->glyph;
      const int w = static_cast<int>(slot->bitmap.width);
      const int h = static_cast<int>(slot->bitmap.rows);
      // With penX at 240 a glyph 14 wide ends exactly at 256 and stays; one 15 wide starts a new
      // row below the tallest glyph of this one.
      if (penX + w + 2 * kPadding > kPageWidth) {
        penX = 0;
        penY += rowHeight;
        rowHeight = 0;
      }
      // bitmap_top counts upwards from the baseline, so with an ascender of 19 and a top of 14 the
      // ink starts 5 pixels below the top of the line.
      Glyph glyph{c, penX + kPadding, penY + kPadding, w, h, slot->bitmap_left, ascender - slot->bitmap_top,
                  static_cast<int>(slot->advance.x >> 6)};
      if (pass == 1) {
        page.blit(slot->bitmap, glyph.x, glyph.y);
      }
      glyphs.push_back(glyph);
      penX += w + 2 * kPadding;
      rowHeight = std::max(rowHeight, h + 2 * kPadding);
    }
    if (pass == 1) {
      if (!writePng(pngPath, page)) {
        return fail("can't write the page image");
      }
      std::ofstream out(fntPath);
      out << "info face=\"" << face->family_name << "\" size=" << pixels
          << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
      out << "common lineHeight=" << lineHeight << " base=" << ascender << " scaleW=" << page.width
          << " scaleH=" << page.height << " pages=1 packed=0\n";
      out << "page id=0 file=\"" << baseName(pngPath) << "\"\n";
      out << "chars count=" << glyphs.size() << "\n";
      for (const Glyph& g : glyphs) {
        out << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=0 chnl=15\n";
      }
      // The lines are gathered first because their count is written before them.
      std::vector<std::string> kernings;
      if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs) {
          for (const Glyph& b : glyphs) {
            FT_Vector kerning{0, 0};
            FT_Get_Kerning(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(a.id)),
                           FT_Get_Char_Index(face, static_cast<FT_ULong>(b.id)), FT_KERNING_DEFAULT, &kerning);
            // Pairs whose kerning comes to no whole pixel are left out; -64 in 64ths is written as
            // -1.
            if ((kerning.x >> 6) != 0) {
              kernings.push_back("kerning first=" + std::to_string(a.id) + " second=" + std::to_string(b.id) +
                                 " amount=" + std::to_string(kerning.x >> 6));
            }
          }
        }
      }
      out << "kernings count=" << kernings.size() << "\n";
      for (const std::string& line : kernings) {
        out << line << "\n";
      }
      // The stream keeps its failed state, so an open or an earlier write that failed is still
      // seen here.
      if (!out) {
        return fail("can't write the font description");
      }
    }
  }
  return 0;
}

int makeCharacterMap(FT_Face face, int cellW, int cellH, int first, int last, int columns, const std::string& pngPath) {
  if (cellW <= 0 || cellH <= 0 || first < 0 || last < first || columns <= 0) {
    return fail("bad character-map arguments");
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(cellH * 3 / 4));
  const int count = last - first + 1;
  // Rounds up so that a last, partly filled row counts: 95 characters in 16 columns need (95 + 15)
  // / 16 = 6 rows.
  const int rows = (count + columns - 1) / columns;
  Page page;
  page.resize(cellW * columns, cellH * rows);
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  // FreeType's descender is negative below the baseline, hence the sign change.
  const int descender = static_cast<int>(-face->size->metrics.descender >> 6);
  // Centres the line in the cell: height 32, ascender 22 and descender 6 leave 4 spare pixels, so
  // the baseline is at 2 + 22 = 24.
  const int baseline = (cellH - (ascender + descender)) / 2 + ascender;
  for (int i = 0; i < count; ++i) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(first + i), FT_LOAD_RENDER) != 0) {
      // A character that fails to load leaves its cell blank; later ones keep their places, which
      // depend on i alone.
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    const int cellX = (i % columns) * cellW;
    const int cellY = (i / columns) * cellH;
    const int advance = static_cast<int>(slot->advance.x >> 6);
    // The advance width is centred, not the ink: a cell 16 wide and an advance of 8 put the pen 4
    // pixels in.
    const int x = cellX + (cellW - advance) / 2 + slot->bitmap_left;
    const int y = cellY + baseline - slot->bitmap_top;
    // Clipped to its own cell, so no cell shows a neighbour's ink.
    Page cell;
    cell.resize(cellW, cellH);
    cell.blit(slot->bitmap, x - cellX, y - cellY);
    for (int row = 0; row < cellH; ++row) {
      std::copy(cell.rgba.begin() + static_cast<std::ptrdiff_t>(row) * cellW * 4,
                cell.rgba.begin() + static_cast<std::ptrdiff_t>(row + 1) * cellW * 4,
                page.rgba.begin() + (static_cast<std::ptrdiff_t>(cellY + row) * page.width + cellX) * 4);
    }
  }
  return writePng(pngPath, page) ? 0 : fail("can't write the character map");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  // The count is tested first, so args[1] is read only when it exists.
  const bool bmfont = argc == 6 && args[1] == "bmfont";
  const bool charmap = argc == 9 && args[1] == "charmap";
  if (!bmfont && !charmap) {
    std::fprintf(stderr,
                 "usage: vandrel_fontgen bmfont FONT.ttf PIXELS OUT.fnt OUT.png\n"
                 "       vandrel_fontgen charmap FONT.ttf CELL_W CELL_H FIRST LAST COLUMNS OUT.png\n");
    return 2;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, args[2].c_str(), 0, &face) != 0) {
    return fail("can't open the font");
  }
  // atoi gives 0 for text that is no number, which makeCharacterMap refuses for the cell sizes and
  // the column count.
  const int result = bmfont ? makeBitmapFont(face, std::atoi(argv[3]), args[4], args[5])
                            : makeCharacterMap(face, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                                               std::atoi(argv[6]), std::atoi(argv[7]), args[8]);
  // The face goes first, because closing the library also destroys the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return result;
}
