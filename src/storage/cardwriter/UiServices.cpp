/*
 * Routes string lookups and message boxes to functions installed at run time, with a fallback when
 * none is installed. Setters and callers share one mutex-guarded pair of providers. Each call
 * copies its provider under the lock and runs the copy after releasing it, so a slow provider, or
 * one that calls back in here, does not hold up others on this lock.
 */
#include "storage/cardwriter/UiServices.h"

#include <mutex>

#include "platform/Trace.h"

namespace {

struct Providers {
  std::mutex lock;
  LangStringProvider strings;
  InformationMessageProvider information;
};

Providers& TheProviders() {
  static Providers p;
  return p;
}

}  // namespace

std::string GetLangString(uint32_t id) {
  LangStringProvider provider;
  {
    std::lock_guard<std::mutex> guard(TheProviders().lock);
    provider = TheProviders().strings;
  }
  return provider ? provider(id) : std::string();
}

void SetLangStringProvider(LangStringProvider provider) {
  std::lock_guard<std::mutex> guard(TheProviders().lock);
  TheProviders().strings = std::move(provider);
}

void ShowInformationMessage(const std::string& text) {
  InformationMessageProvider provider;
  {
    std::lock_guard<std::mutex> guard(TheProviders().lock);
    provider = TheProviders().information;
  }
  if (provider)
    provider(text);
  else
    KRB_TRACE("KRBViewer: %s\n", text.c_str());
}

void SetInformationMessageProvider(InformationMessageProvider provider) {
  std::lock_guard<std::mutex> guard(TheProviders().lock);
  TheProviders().information = std::move(provider);
}
