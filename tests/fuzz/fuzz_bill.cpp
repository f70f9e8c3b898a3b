// libFuzzer target: the bill reader. Any bytes, with or without a password, must be read without a
// crash, a hang or undefined behaviour; a bill that reads has rows in line order with valid times and
// amounts within the limit, and a message only when it does not read.
#include "imports/bill_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, int line) {
    std::fprintf(stderr, "%s (line %d)\n", what, line);
    std::abort();
}

void check(const imports::ReadResult& r) {
    if (r.status != imports::ReadStatus::Ok) {
        if (r.message.isEmpty()) fail("a refusal without a message", r.line);
        if (!r.bill.rows.empty()) fail("a refusal with rows", r.line);
        if (r.line < 0) fail("a negative line", r.line);
        return;
    }
    if (!r.message.isEmpty()) fail("a message for a bill that reads", 0);
    int last = 0;
    for (const imports::BillRow& row : r.bill.rows) {
        if (row.line <= last) fail("rows out of line order", row.line);
        last = row.line;
        if (!row.time.isValid()) fail("a row without a time", row.line);
        if (row.amount.fen() < 0 || row.amount > store::Money::limit() + row.fee)
            fail("an amount out of range", row.line);
        const imports::RowProposal p = imports::propose(r.bill.service, row);
        if (p.kind == imports::Proposal::Skip && p.reason == imports::SkipReason::None)
            fail("a skip without a reason", row.line);
        if (p.kind != imports::Proposal::Skip && p.reason != imports::SkipReason::None)
            fail("a reason without a skip", row.line);
    }
    if (imports::proposeAll(r.bill).size() != r.bill.rows.size()) fail("proposals and rows differ", 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    check(imports::readBill(bytes));
    // The password the starting archives were made with, so the fuzzer reaches past their encryption.
    if (bytes.startsWith("PK")) check(imports::readBill(bytes, QStringLiteral("246810")));
    return 0;
}
