#pragma once

// Where a download from the page is written. The page names its files (a card's QR code, an
// attachment), and that name must not be able to leave the download folder, hide the file or
// replace one the user already has.

#include <functional>
#include <string>
#include <string_view>

namespace quillory {

// The suggested name made safe to write: its last path part only, no control characters,
// no leading dots or spaces, at most 200 bytes on a character boundary; "download" when
// nothing is left.
std::string safe_download_name(std::string_view suggested);

// `folder`/`name`, or `folder`/"stem (2).ext", "stem (3).ext", … : the first that `exists`
// says is free.
std::string unused_download_path(std::string_view folder, std::string_view name,
                                 const std::function<bool(const std::string&)>& exists);

}  // namespace quillory
