#pragma once
// Writing a whole file so that a failure leaves the old one as it was: a temporary file beside the
// target, flushed to disk, then renamed over it.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace korvel {

// An empty error_code on success. A symbolic link is followed (the file it names is replaced). A
// target that could not be written in place (read-only) is refused with EACCES; the new file keeps
// the old one's permissions.
std::error_code grava_atomico(const std::filesystem::path& caminho, std::string_view bytes);

} // namespace korvel
