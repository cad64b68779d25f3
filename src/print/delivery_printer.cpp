// Printer: the report on the printer a port names, a CUPS queue or a device.
//
// Copies to a queue go as ONE job, `lp -d QUEUE -n COPIES -- FILE`, not as one job per
// copy: the spooler accepts or refuses the whole job at once, so a failure can never
// leave some copies queued and the rest not (the dialog stays open only when nothing
// was printed, and the user can simply try again); the copies come out together (and
// collated) even when someone else prints in between; the queue shows one entry to
// cancel; and a queue that writes files (a PDF queue) makes one file with every copy
// instead of one file per copy.

#include <cerrno>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pc_charset.h"
#include "print/delivery.h"
#include "print/delivery_device.h"
#include "print/delivery_io.h"

namespace qp::print {

namespace {

constexpr int kMaxCopies = 999;

DeliveryResult PrintOnQueue(const DeliveryContext& ctx, const std::string& report,
                            const PortTarget& dest, int copies) {
  // The report as a CUPS text queue wants it: UTF-8, with its form feeds and line ends,
  // beside the report. lp reads it before it returns: it need not reach the disk.
  std::string utf8_copy;
  CopyStep step;
  data::Status s = WriteCopyBeside(ctx.fs, report, report, ".utf8", &platform::PcTextToUtf8,
                                   /*durable=*/false, &utf8_copy, &step);
  if (!s.ok()) {
    if (step == CopyStep::kRead) {
      return DeliveryResult::Failed(CannotReadReport(report, s));
    }
    return DeliveryResult::Failed("Cannot make the printer's copy of the report: " + Reason(s));
  }

  std::vector<std::string> argv = {"lp"};
  if (dest.kind == PortTarget::Kind::kQueue) {
    argv.push_back("-d");
    argv.push_back(dest.target);
  }
  argv.push_back("-n");
  argv.push_back(std::to_string(copies));
  argv.push_back("--");  // whatever the file is called, it is never an option
  argv.push_back(utf8_copy);
  platform::CommandOptions options;
  options.output = platform::CommandOptions::Output::kCapture;
  options.time_limit_ms = ctx.lp_time_limit_ms;
  const platform::CommandResult r = ctx.commands.Run(argv, options);
  // lp has sent the file to the spooler before it returns: the copy is not needed now.
  (void)ctx.fs.Remove(utf8_copy);

  const std::string where =
      dest.kind == PortTarget::Kind::kQueue ? dest.target : "the default printer";
  if (!r.started) {
    if (r.error_number == ENOENT) {
      return DeliveryResult::Failed(
          "Cannot print: lp is not installed (install the CUPS client, cups-client)");
    }
    return DeliveryResult::Failed("Cannot run lp: " + r.error);
  }
  if (r.timed_out) {
    return DeliveryResult::Failed("Printing timed out: lp did not finish within " +
                                  Seconds(ctx.lp_time_limit_ms) + " (is CUPS running?)");
  }
  if (!r.Succeeded()) {
    const std::string line = r.FirstErrorLine();
    if (!line.empty()) return DeliveryResult::Failed(line);
    if (r.signal != 0) {
      return DeliveryResult::Failed("lp was stopped by signal " + std::to_string(r.signal));
    }
    return DeliveryResult::Failed("lp refused the job (exit code " + std::to_string(r.exit_code) +
                                  ")");
  }
  return DeliveryResult::Done("Sent " + std::to_string(copies) +
                              (copies == 1 ? " copy to " : " copies to ") + where);
}

DeliveryResult PrintOnPort(const DeliveryContext& ctx, const std::string& report, Port port,
                           int copies) {
  const PortInfo& info = InfoFor(port);
  if (copies < 1 || copies > kMaxCopies) {
    return DeliveryResult::Failed("Type how many copies to print: 1 to " +
                                  std::to_string(kMaxCopies));
  }
  const PortTarget dest = ResolvePort(port, ctx.environment);
  switch (dest.kind) {
    case PortTarget::Kind::kNone:
      return DeliveryResult::Failed(std::string(info.name) + " has no printer: set " +
                                    info.variable + " to a CUPS queue or a device");
    case PortTarget::Kind::kUnusable:
      return DeliveryResult::Failed(std::string(info.variable) + " is \"" + dest.target +
                                    "\": set it to a CUPS queue name or a device path such as "
                                    "/dev/usb/lp0");
    case PortTarget::Kind::kDevice:
      return WriteToDevice(ctx.fs, report, dest.target, info.name, copies,
                           ctx.device_stall_limit_ms);
    case PortTarget::Kind::kDefaultQueue:
    case PortTarget::Kind::kQueue:
      break;
  }
  return PrintOnQueue(ctx, report, dest, copies);
}

}  // namespace

DeliveryResult PrintReport(const DeliveryContext& ctx, const std::string& report, Port port,
                           int copies) {
  return ForTheScreen(PrintOnPort(ctx, report, port, copies));
}

}  // namespace qp::print
