#include "files/printer_stream.h"

#include <cerrno>
#include <string>

#include "files/data_file.h"
#include "host/printer.h"
#include "ui/dialogs.h"

namespace files {
namespace {

// Pieces go out in blocks of this size: a device is not written to byte by byte, and what stands
// in the block when a fault is met is all that is lost.
constexpr std::size_t kBlockSize = 4096;

class PrinterTarget : public PrintTarget {
 public:
  explicit PrinterTarget(host::Printer& printer) : printer_(printer) {}

  void Send(std::string_view piece) override {
    if (Stopped()) return;
    pending_.append(piece);
    if (pending_.size() >= kBlockSize) Flush();
  }
  void Flush() {
    if (!Stopped() && !pending_.empty() && printer_.Write(pending_) < 0 && CriticalErrorFlag == 0)
      error_ = errno;
    pending_.clear();
  }
  // An error that was no fault (nothing asked about it), 0 when none.
  int Error() const { return error_; }

 private:
  bool Stopped() const { return CriticalErrorFlag != 0 || error_ != 0; }

  host::Printer& printer_;
  std::string pending_;
  int error_ = 0;
};

}  // namespace

void PrintThroughPrinter(ComposeRoutine compose) {
  host::Printer printer;
  if (printer.Open() != 0) return;
  ui::ShowNotice("Printing");
  CriticalErrorFlag = 0;

  PrinterTarget target(printer);
  compose(target);
  target.Flush();
  const std::string place = printer.Place();
  int error = target.Error();
  if (printer.Close() != 0 && error == 0) error = errno;
  ui::CloseNotice();

  if (CriticalErrorFlag != 0) return;  // the fault prompt has told it
  if (printer.CommandStatus() != 0)
    ui::ShowMessage(kPrinterCommandFailed, place.c_str(), printer.CommandStatus());
  else if (error != 0)
    ui::ShowMessage(kPrinterWriteFailed, place.c_str(), ErrorText(error).c_str());
}

}  // namespace files
