/*
 * Declares the port, wait and JSON options that commands share and turns the port text into an
 * index.
 */
#include "tools/commands/adaptor_options.h"

#include <CLI/CLI.hpp>

#include "tools/commands/command_io.h"
#include "tools/companion/adaptor_session.h"

namespace tool {

std::shared_ptr<AdaptorOptions> DeclareAdaptorOptions(CLI::App& app) {
  auto o = std::make_shared<AdaptorOptions>();
  app.add_option("--port", o->port);
  // The bound keeps WaitMs within an int: 86400 seconds give 86,400,000 milliseconds.
  app.add_option("--wait", o->waitSeconds)->check(CLI::Range(0.0, 86400.0));
  app.add_flag("--json", o->json);
  return o;
}

bool AdaptorPort(const char* command, const AdaptorOptions& o, int* comPortIndex) {
  std::string problem;
  if (companion::ChoosePort(o.port, comPortIndex, &problem)) return true;
  Error(std::string(command) + ": " + problem);
  return false;
}

}  // namespace tool
