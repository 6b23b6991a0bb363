// zel830-tool diff: differences by field name, then by byte; of two files, or of files against a
// template; as lines or as one JSON document.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "tools/commands/command.h"
#include "tools/commands/command_io.h"
#include "tools/companion/config_diff.h"

namespace tool {
namespace {

using Json = nlohmann::ordered_json;

struct Options {
  std::string base;  // --template
  bool json = false;
};

// Keeps the order in which the differences were found; equal records give [] and not null.
Json DifferencesJson(const std::vector<companion::Difference>& differences) {
  Json list = Json::array();
  for (const companion::Difference& d : differences) list.push_back({{"field", d.field}, {"from", d.from}, {"to", d.to}});
  return list;
}

// Bytes that are not valid UTF-8 come out as U+FFFD, where the default error handling of dump
// would throw.
void PrintJson(const Json& doc) {
  std::fputs((doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n").c_str(), stdout);
}

// Compares one base with each of the other files. The base is words[0] for two files or the
// --template file; the rest of the loop is the same for both forms, which differ only in how the
// output is laid out.
int Run(const Options& o, const Operands& words) {
  // The command table asks for just one operand, because that is enough with --template; the
  // two-file form has to be checked here.
  if (o.base.empty() && words.size() != 2) {
    Error(std::string("diff: ") + (words.size() < 2 ? "missing operand" : "too many operands") +
          " (two files, or --template BASE.830 and the files)");
    return kTrouble;
  }
  const std::string base = o.base.empty() ? words[0] : o.base;
  companion::ConfigFile from;
  // Without a base there is nothing to compare, so this failure ends the run, unlike one in the
  // loop.
  if (const int status = LoadConfig(base, &from); status != kOk) return status;
  // Skips words[0] only when it served as the base; with --template every operand is compared.
  const std::vector<std::string> others(words.begin() + (o.base.empty() ? 1 : 0), words.end());

  int status = kOk;
  Json files = Json::array();
  for (const std::string& path : others) {
    companion::ConfigFile to;
    if (const int loaded = LoadConfig(path, &to); loaded != kOk) {
      // Trouble replaces an earlier finding, and the remaining files are still compared.
      status = loaded;
      continue;
    }
    const std::vector<companion::Difference> differences = companion::Differences(from.record, to.record);
    // Raises the status only from kOk, so a difference does not hide trouble: differs, unreadable,
    // differs gives 1, 2, 2.
    if (!differences.empty() && status == kOk) status = kFinding;
    if (o.json) {
      files.push_back({{"file", InputName(path)}, {"differences", DifferencesJson(differences)}});
      continue;
    }
    // Two files: the lines alone, as before; against a template, each line names its file.
    const std::string prefix = o.base.empty() ? "" : InputName(path) + ": ";
    for (const companion::Difference& d : differences)
      std::printf("%s%s\n", prefix.c_str(), companion::DifferenceLine(d).c_str());
  }
  if (o.json) {
    if (o.base.empty()) {
      // In the two-file form files is empty when the second file failed to load. Returning here
      // keeps files[0] from being read out of an empty array and prints no document.
      if (files.empty()) return status;
      PrintJson({{"from", InputName(base)}, {"to", files[0]["file"]}, {"differences", files[0]["differences"]}});
    } else {
      // Files that could not be loaded are absent from this list; the exit status of 2 tells that
      // it is incomplete.
      PrintJson({{"template", InputName(base)}, {"files", files}});
    }
  }
  return status;
}

// CLI11 writes the parsed values into this object later, so the runner shares ownership of it
// instead of copying the values now.
Runner Declare(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("--template", o->base);
  app.add_flag("--json", o->json);
  return [o](const Operands& words) { return Run(*o, words); };
}

}  // namespace

const Command kDiffCommand = {
    "diff", "diff [--json] A.830 B.830 | diff [--json] --template BASE.830 FILE.830...",
    "differences by field name, then by byte",
    "Lists what differs from A.830 to B.830: options by name and value text, messages, addresses,\n"
    "decode and beep types, titles and information services per RIC and function code, comments\n"
    "and the sales specification; then every differing byte no named field accounts for\n"
    "(\"byte 0x0123: 01 -> 02\" in the image, \"record byte N\" elsewhere).\n"
    "  --template BASE.830  what each FILE.830 changes from BASE.830, each line led by \"FILE: \"\n"
    "  --json               one JSON document: {\"from\", \"to\", \"differences\"} for two files,\n"
    "                       {\"template\", \"files\": [{\"file\", \"differences\"}]} with --template;\n"
    "                       each difference {\"field\", \"from\", \"to\"}\n"
    "A file \"-\" is standard input.\n"
    "Exit status: 0 when they are the same, 1 when one differs, 2 when a file cannot be read or is no\n"
    "valid .830 file.\n",
    1, -1, Declare};

}  // namespace tool
