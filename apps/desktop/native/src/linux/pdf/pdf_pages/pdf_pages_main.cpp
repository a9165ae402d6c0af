// quillory-pdf-pages: draws the pages of one PDF, read from standard input, without running
// anything of it. Poppler has no script engine: the document's scripts, actions, forms,
// links and embedded files are never touched; only page contents are drawn.
//
//   quillory-pdf-pages list              the page list as JSON text (pdf_page_bounds.h)
//   quillory-pdf-pages page <n> <width>  page n (from 1) as a PNG image <width> pixels wide
//
// Exits 0 with the answer on standard output, or 1 with nothing usable there
// (kPdfHelperOutOfMemory when drawing ran out of memory). The program
// starts it for each request inside CPU, memory and time limits (bounded_child.h), so a
// crafted file can at worst fail its own preview.

#include <cairo.h>
#include <png.h>
#include <poppler.h>
#include <unistd.h>

#include <csetjmp>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "linux/pdf/pdf_page_bounds.h"

namespace {

using quillory::PdfPageSize;

bool write_all(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void write_png_chunk(png_structp png, png_bytep data, png_size_t length) {
  if (!write_all(reinterpret_cast<const char*>(data), length)) png_error(png, "write");
}

void flush_nothing(png_structp) {}

// The drawn page as a PNG image, compressed at zlib's fastest level: the person waits for
// it, and cairo's own writer spends several times as long (at the default level) as drawing
// a page of text takes, for an image hardly smaller. Plain C within: libpng reports a
// failure by a long jump back here.
cairo_status_t write_png(cairo_surface_t* surface) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return CAIRO_STATUS_NO_MEMORY;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return CAIRO_STATUS_NO_MEMORY;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return CAIRO_STATUS_WRITE_ERROR;
  }
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* rows = cairo_image_surface_get_data(surface);
  png_set_write_fn(png, nullptr, write_png_chunk, flush_nothing);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Cairo's RGB24 pixel is a native-endian 32-bit word with the red byte third from the
  // bottom: on little-endian machines B, G, R, unused in memory; libpng drops the fourth.
  if (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  } else {
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
  }
  for (int y = 0; y < height; ++y) png_write_row(png, rows + static_cast<std::ptrdiff_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return CAIRO_STATUS_SUCCESS;
}

// A positive decimal number of at most six digits.
int number_of(const char* text) {
  const std::string_view digits(text);
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  return std::atoi(text);
}

PdfPageSize size_of(PopplerPage* page) {
  PdfPageSize size;
  poppler_page_get_size(page, &size.width, &size.height);
  return size;
}

int list_pages(PopplerDocument* document, int count) {
  std::vector<PdfPageSize> sizes;
  for (int i = 0; i < count; ++i) {
    PopplerPage* page = poppler_document_get_page(document, i);
    sizes.push_back(page != nullptr ? size_of(page) : PdfPageSize{});
    if (page != nullptr) g_object_unref(page);
  }
  const std::string text = quillory::page_list_json(sizes);
  return write_all(text.data(), text.size()) ? 0 : 1;
}

int draw_page(PopplerDocument* document, int count, int number, int width) {
  if (number < 1 || number > count || width < quillory::kMinPageWidth || width > quillory::kMaxPageWidth) return 1;
  PopplerPage* page = poppler_document_get_page(document, number - 1);
  if (page == nullptr) return 1;
  const PdfPageSize size = size_of(page);
  const std::optional<int> height = quillory::page_pixel_height(size, width);
  if (!height) {
    g_object_unref(page);
    return 1;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, *height);
  cairo_status_t drawn = cairo_surface_status(surface);
  if (drawn == CAIRO_STATUS_SUCCESS) {
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_scale(cairo, width / size.width, *height / size.height);
    poppler_page_render(page, cairo);
    drawn = cairo_status(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    if (drawn == CAIRO_STATUS_SUCCESS) drawn = write_png(surface);
  }
  const int status = drawn == CAIRO_STATUS_SUCCESS ? 0 : drawn == CAIRO_STATUS_NO_MEMORY ? quillory::kPdfHelperOutOfMemory : 1;
  cairo_surface_destroy(surface);
  g_object_unref(page);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool list = mode == "list" && argc == 2;
  const bool one_page = mode == "page" && argc == 4;
  if (!list && !one_page) return 2;
  // The document takes the descriptor; standard input stays as it is.
  const int fd = ::dup(STDIN_FILENO);
  if (fd < 0) return 1;
  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_fd(fd, nullptr, &error);
  if (document == nullptr) {
    if (error != nullptr) g_error_free(error);
    return 1;
  }
  const int count = poppler_document_get_n_pages(document);
  int status = 1;
  if (count >= 1 && count <= quillory::kMaxPdfPages) {
    status = list ? list_pages(document, count) : draw_page(document, count, number_of(argv[2]), number_of(argv[3]));
  }
  g_object_unref(document);
  return status;
}
