// quillory-pdf-pages: draws the pages of one PDF, read from standard input, without running
// anything of it. Poppler has no script engine: the document's scripts, actions, forms,
// links and embedded files are never touched; only page contents are drawn.
//
//   quillory-pdf-pages list              the page list as JSON text (pdf_page_bounds.h)
//   quillory-pdf-pages page <n> <width>  page n (from 1) as a PNG image <width> pixels wide
//
// Exits 0 with the answer on standard output, or 1 with nothing usable there. The program
// starts it for each request inside CPU, memory and time limits (bounded_child.h), so a
// crafted file can at worst fail its own preview.

#include <cairo.h>
#include <poppler.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "linux/pdf_page_bounds.h"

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

cairo_status_t write_png_chunk(void*, const unsigned char* data, unsigned int length) {
  return write_all(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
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
  int status = 1;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_scale(cairo, width / size.width, *height / size.height);
    poppler_page_render(page, cairo);
    const bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    if (drawn && cairo_surface_write_to_png_stream(surface, write_png_chunk, nullptr) == CAIRO_STATUS_SUCCESS) {
      status = 0;
    }
  }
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
