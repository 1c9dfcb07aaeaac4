#pragma once
// Folder names as the model table spells them ("\firmware_KTrv12\USB"): backslash-separated and
// case-insensitive, resolved against the real tree of a case-sensitive file system.

#include <filesystem>
#include <string_view>

namespace korvel {

// ASCII letters compared without case.
bool iguais_sem_caixa(std::string_view a, std::string_view b);

// `base` followed by every part of `nome` ("\" or "/" separated); each part takes the spelling of an
// existing entry that matches it without case (the exact spelling wins). "." and ".." are dropped, so
// the result never leaves `base`. Parts with no match keep the given spelling.
std::filesystem::path resolve_pasta(const std::filesystem::path& base, std::string_view nome);

} // namespace korvel
