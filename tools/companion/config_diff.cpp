/*
 * Compares two records in two passes that share one bit mask. The first compares the texts of each
 * named field, and where they differ lists the field and marks its bits as explained. The second
 * walks the raw bytes and lists those that differ in a bit nobody marked, so it must come last. A
 * field whose texts are equal marks nothing, so a stored difference its text does not show still
 * comes out as a byte.
 */
#include "tools/companion/config_diff.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>

#include "image/config_texts.h"
#include "image/field_tables.h"
#include "image/pager_image.h"

namespace companion {
namespace {

using image::DataFileRecord;

constexpr int kImageStart = static_cast<int>(offsetof(DataFileRecord, image));
constexpr int kChecksumStart = static_cast<int>(offsetof(DataFileRecord, checksum));

// Bits of record bytes a named field stands for: explained once the field's difference is listed.
struct Explained {
  // One mask byte for each record byte; a set bit is explained, and all start clear.
  std::uint8_t bits[image::kRecordSize] = {};
  // Takes an image offset and ORs the mask in, so fields that share a byte add up instead of
  // replacing each other.
  void Image(int offset, std::uint8_t mask) { bits[kImageStart + offset] |= mask; }
  void ImageRange(int offset, int length) {
    for (int i = 0; i < length; ++i) Image(offset + i, 0xFF);
  }
  // Takes an offset from the start of the record, not of the image.
  void Record(std::size_t offset, std::size_t length) { std::memset(bits + offset, 0xFF, length); }
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The nibbles each address occupies.
void CoverAddress(Explained& e, int r) {
  // Neighbouring addresses share a byte: in byte 3 address 1 has the bits 0x03 and address 2 the
  // bits 0xF0. The bits 0x0C belong to neither, so a difference there is listed as a byte. The
  // closing {0, 0} pads the row and marks nothing, as its mask is 0.
  static constexpr struct { int offset; std::uint8_t mask; } kCover[4][5] = {
      {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0x03}, {0, 0}},
      {{3, 0xF0}, {4, 0xFF}, {5, 0xFF}, {6, 0x33}, {0, 0}},
      {{7, 0xFF}, {8, 0xFF}, {9, 0xFF}, {10, 0x03}, {0, 0}},
      {{10, 0xF0}, {11, 0xFF}, {12, 0xFF}, {13, 0x33}, {0, 0}}};
  for (const auto& c : kCover[r]) e.Image(c.offset, c.mask);
}

std::string Hex2(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

}  // namespace

std::string DifferenceLine(const Difference& d) {
  return d.field + ": " + (d.text ? Quoted(d.from) : d.from) + " -> " + (d.text ? Quoted(d.to) : d.to);
}

// The pairs of texts come from RecordTexts, so fields are compared as they are shown, not as they
// are stored.
std::vector<Difference> Differences(const DataFileRecord& a, const DataFileRecord& b) {
  const image::ConfigTexts ta = image::RecordTexts(a);
  const image::ConfigTexts tb = image::RecordTexts(b);

  std::vector<Difference> out;
  Explained e;
  // The one way a named field gets into the list. cover runs only when the texts differ, and at
  // once, so the callbacks below may capture loop variables by reference.
  auto field = [&](const std::string& name, const std::string& x, const std::string& y, bool quote,
                   const std::function<void()>& cover) {
    if (x == y) return;
    out.push_back({name, x, y, quote});
    cover();
  };

  for (int n = 0; n < image::OptionCount; ++n) {
    const image::FieldDescriptor& d = image::OptionTable[n];
    // Only the option's own bits are marked; other bits of the same byte stay open for other
    // fields or for the byte pass.
    field(d.name, ta.options[static_cast<std::size_t>(n)], tb.options[static_cast<std::size_t>(n)], false,
          [&] { e.Image(d.offset, d.bits); });
  }
  field(image::kSwitchOnName, ta.switchOn, tb.switchOn, true, [&] { e.ImageRange(image::SwitchOnMessage, image::MessageLength); });
  field(image::kSerialPortName, ta.serialPort, tb.serialPort, true,
        [&] { e.ImageRange(image::SerialPortMessage, image::MessageLength); });
  for (int r = 0; r < 4; ++r)
    field(image::kAddressNames[r], ta.addresses[static_cast<std::size_t>(r)], tb.addresses[static_cast<std::size_t>(r)], false,
          [&] { CoverAddress(e, r); });
  field("Serial No", ta.serialNumber, tb.serialNumber, false,
        [&] { e.ImageRange(image::SerialNumber, image::SerialNumberLength); });

  for (int k = 0; k < 16; ++k) {
    const image::FunctionTexts& x = ta.functions[static_cast<std::size_t>(k)];
    const image::FunctionTexts& y = tb.functions[static_cast<std::size_t>(k)];
    const std::string name = image::FunctionName(k);
    // k 9 gives address 3, function code 1 and service index 5.
    const int r = k / 4 + 1, f = k % 4;
    // Negative for the four codes of address 1, which have no service entries; each use of s as an
    // index is guarded by s >= 0.
    const int s = k - 4;
    field(name + " decode", x.decode, y.decode, false, [&] {
      // The table holds two entries for each code, decode then beep: k 3 uses entries 6 and 7.
      const image::FieldDescriptor& d = image::RicFunctionTable[2 * k];
      e.Image(d.offset, d.bits);
      if (s >= 0) {
        const image::FieldDescriptor& flag = image::ServiceFlagTable[s];
        e.Image(flag.offset, flag.bits);
        // The service flag and the low four bits of the services byte are marked along with
        // decode, so a change between a service and a plain code is not told again as loose bytes.
        e.Image(image::InfoServicesPresent, 0x0F);
      }
    });
    field(name + " beep", x.beep, y.beep, false, [&] {
      const image::FieldDescriptor& d = image::RicFunctionTable[2 * k + 1];
      e.Image(d.offset, d.bits);
    });
    field(name + " title", x.title, y.title, true, [&] {
      e.ImageRange(image::ReceiverTitleSlot(r, f), image::ReceiverTitleSlotSize);
      // From address 2 on a title has a place in either slot, so both are marked whichever one the
      // text came from.
      if (s >= 0) e.ImageRange(image::ServiceTitleSlot(r, f), image::ServiceTitleSlotSize);
    });
    if (s >= 0) {
      field(name + " max len", x.maxLength, y.maxLength, false, [&] {
        // Here too two entries belong to each code, max len then enable, counted from the first
        // code of address 2: s 5 uses entries 10 and 11.
        const image::FieldDescriptor& d = image::ServiceTable[2 * s];
        e.Image(d.offset, d.bits);
      });
      field(name + " enable", x.enable, y.enable, false, [&] {
        const image::FieldDescriptor& d = image::ServiceTable[2 * s + 1];
        e.Image(d.offset, d.bits);
      });
    }
  }

  // The fields' places, taken in one of the two records.
  const DataFileRecord& w = b;
  // Finds the field's offset by subtracting the record's address from the member's, so member must
  // point into w. One record is enough: the layout is the same in both.
  auto record = [&](const std::string& name, const std::string& x, const std::string& y, const void* member,
                    std::size_t size) {
    const auto offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(member) -
                                                 reinterpret_cast<const std::uint8_t*>(&w));
    field(name, x, y, true, [&] { e.Record(offset, size); });
  };
  const image::PrintComments& c = w.printComments;
  record("Operator Name", ta.comments.operatorName, tb.comments.operatorName, c.operatorName, sizeof c.operatorName);
  record("Date", ta.comments.date, tb.comments.date, c.date, sizeof c.date);
  record("File Reference", ta.comments.fileReference, tb.comments.fileReference, c.fileReference, sizeof c.fileReference);
  for (std::size_t i = 0; i < 5; ++i)
    record("Comments line " + std::to_string(i + 1), ta.comments.lines[i], tb.comments.lines[i], c.comments[i],
           sizeof c.comments[i]);
  const image::SalesSpecification& sp = w.salesSpecification;
  record("Sales Order Number", ta.sales.orderNumber, tb.sales.orderNumber, sp.salesOrderNumber, sizeof sp.salesOrderNumber);
  record("Sales Item Number", ta.sales.itemNumber, tb.sales.itemNumber, sp.salesItemNumber, sizeof sp.salesItemNumber);
  record("Customer Name", ta.sales.customerName, tb.sales.customerName, sp.customerName, sizeof sp.customerName);
  record("Receiver Frequency", ta.sales.receiverFrequency, tb.sales.receiverFrequency, sp.receiverFrequency,
         sizeof sp.receiverFrequency);
  record("Product Number", ta.sales.productNumber, tb.sales.productNumber, sp.productNumber, sizeof sp.productNumber);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string n = "Sales Address " + std::to_string(i + 1);
    record(n + " start", ta.sales.startAddresses[i], tb.sales.startAddresses[i], sp.addresses[i].startAddress,
           sizeof sp.addresses[i].startAddress);
    record(n + " increment", ta.sales.incrementFlags[i], tb.sales.incrementFlags[i], sp.addresses[i].incrementFlag,
           sizeof sp.addresses[i].incrementFlag);
  }
  record("Total Quantity", ta.sales.totalQuantity, tb.sales.totalQuantity, sp.totalQuantity, sizeof sp.totalQuantity);
  record("Date Required", ta.sales.dateRequired, tb.sales.dateRequired, sp.dateRequired, sizeof sp.dateRequired);
  record("Sales Comment", ta.sales.comment, tb.sales.comment, sp.comment, sizeof sp.comment);

  const auto* ra = reinterpret_cast<const std::uint8_t*>(&a);
  const auto* rb = reinterpret_cast<const std::uint8_t*>(&b);
  // Stops where the checksum begins, so neither it nor anything behind it is compared.
  for (int i = 0; i < kChecksumStart; ++i) {
    // The XOR leaves the differing bits and the mask takes out the explained ones: 0x13 against
    // 0x21 differs in 0x32, and with 0x30 explained 0x02 is left, so the byte is listed.
    if ((ra[i] ^ rb[i]) & ~e.bits[i]) {
      char where[40];
      // Image bytes are told by their offset in the image, in hex; bytes outside it by their
      // offset in the record, in decimal.
      if (i >= kImageStart && i < kImageStart + image::kImageSize) {
        std::snprintf(where, sizeof where, "byte 0x%04X", static_cast<unsigned>(i - kImageStart));
      } else {
        std::snprintf(where, sizeof where, "record byte %d", i);
      }
      // Both bytes are shown whole, explained bits included.
      out.push_back({where, Hex2(ra[i]), Hex2(rb[i])});
    }
  }
  return out;
}

std::vector<std::string> DiffConfigs(const DataFileRecord& a, const DataFileRecord& b) {
  std::vector<std::string> lines;
  for (const Difference& d : Differences(a, b)) lines.push_back(DifferenceLine(d));
  return lines;
}

}  // namespace companion
