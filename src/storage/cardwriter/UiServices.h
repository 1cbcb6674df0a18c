// What the card writer needs of the windows above it, as replaceable providers: the string loader of
// the current UI language, and an information message box shown from a worker thread. The windows
// install their own at start-up; tests install theirs. Both may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The entry with that string-table id in the current UI language (UTF-8); an id without an entry gives
// an empty text. No failure is reported.
std::string GetLangString(uint32_t id);

using LangStringProvider = std::function<std::string(uint32_t id)>;
// Installs the provider (an empty function puts back the default, which has no entries).
void SetLangStringProvider(LangStringProvider provider);

// Shows text in an information message box captioned "KRBViewer" and returns when it is closed.
void ShowInformationMessage(const std::string& text);

using InformationMessageProvider = std::function<void(const std::string& text)>;
// Installs the provider (an empty function puts back the default, which writes the text to the trace).
void SetInformationMessageProvider(InformationMessageProvider provider);
