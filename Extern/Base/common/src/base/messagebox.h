// The Base library's message box with its own button-set, icon and answer codes.
#pragma once

#include <cstdint>

namespace cvn
{
// Bits 0-7: the button set, the sum of its buttons' answer codes.
inline constexpr std::uint32_t kButtonsRetryCancel = 10;
inline constexpr std::uint32_t kButtonsAbortRetryIgnore = 13;
inline constexpr std::uint32_t kButtonsOk = 16;
inline constexpr std::uint32_t kButtonsOkCancel = 18;
inline constexpr std::uint32_t kButtonsYesNo = 96;
inline constexpr std::uint32_t kButtonsYesNoCancel = 98;
// Bits 8-11: the icon.
inline constexpr std::uint32_t kIconExclamation = 0x100;
inline constexpr std::uint32_t kIconInformation = 0x200;
inline constexpr std::uint32_t kIconQuestion = 0x400;
inline constexpr std::uint32_t kIconError = 0x800;
// Bits 28-31: the default button (0 also means the first).
inline constexpr std::uint32_t kDefaultFirst = 0x10000000;
inline constexpr std::uint32_t kDefaultSecond = 0x20000000;
inline constexpr std::uint32_t kDefaultThird = 0x40000000;

inline constexpr int kAnswerAbort = 1;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerIgnore = 4;
inline constexpr int kAnswerRetry = 8;
inline constexpr int kAnswerOk = 16;
inline constexpr int kAnswerYes = 32;
inline constexpr int kAnswerNo = 64;

int ShowMessageBox(std::uint32_t flags, const char* caption, const char* text);
// The answer of the default button; 0 for an unknown button set or a default past its last button.
int DefaultMessageBoxAnswer(std::uint32_t flags);
} // namespace cvn
