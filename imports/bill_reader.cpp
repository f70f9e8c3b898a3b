#include "imports/bill_reader.h"

namespace imports {

ReadResult readBill(const QByteArray&, const QString&)
{
    ReadResult r;
    r.status = ReadStatus::Unrecognised;
    r.message = QStringLiteral("不是支付宝或微信支付的账单。");
    return r;
}

RowProposal propose(Service, const BillRow&)
{
    return {};
}

}  // namespace imports
