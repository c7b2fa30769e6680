// Text between a Windows program and Windows, kept as UTF-8 in the program: paths
// turned into the wide text that Windows' own functions take, and Windows' messages
// and wide names turned back. Only in the Windows build.
#pragma once

#include <windows.h>

#include <string>

namespace kit {

// The wide text of a UTF-8 path; false when the bytes are not UTF-8 text.
bool WideText(const std::string& utf8, std::wstring& wide);
std::string Utf8Text(const wchar_t* wide);
// Windows' own words for an error code, without the final full stop: "Access is denied".
std::string WindowsMessage(DWORD code);

}  // namespace kit
