/*
 * Converts between UTF-8 and wide text by calling Windows twice, first for the length and then for
 * the text, and turns error codes into messages by the same way back.
 */
#include "kit/windows_text.h"

namespace kit {

bool WideText(const std::string& utf8, std::wstring& wide) {
    wide.clear();
    // MultiByteToWideChar fails on a size of 0, so empty text is answered here as valid.
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) == length;
}

std::string Utf8Text(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The length includes the terminating zero: 1 is empty text, 0 a failure.
    if (length <= 1) return "";
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}

std::string WindowsMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? Utf8Text(text) : "";
    // FormatMessageW allocated this buffer, and LocalFree is its counterpart.
    if (text) LocalFree(text);
    // Strips the whole tail, such as ".\r\n", in whatever order it comes.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    return message.empty() ? "an error that Windows has no words for" : message;
}

}  // namespace kit
