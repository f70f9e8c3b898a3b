// A ZIP container read in memory through libzip: the bills as the services e-mail them (often with a
// password) and the XLSX workbooks. Decrypted bytes only ever live in memory.
#include "imports/bill_parts.h"

#include <zip.h>

namespace imports::detail {

bool looksLikeZip(const QByteArray& bytes) {
    // A local file header, or the end record of an empty archive.
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

Zip::Zip(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive_) zip_source_free(source);
    }
    zip_error_fini(&error);
}

Zip::~Zip() {
    if (archive_) zip_discard(archive_);
}

std::vector<Zip::Entry> Zip::entries() const {
    std::vector<Entry> out;
    if (!archive_) return out;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, zip_uint64_t(i), 0, &st) != 0) continue;
        Entry e;
        e.index = i;
        e.name = st.name ? QString::fromUtf8(st.name) : QString();
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        out.push_back(std::move(e));
    }
    return out;
}

std::optional<qint64> Zip::find(const QString& name) const {
    if (!archive_) return std::nullopt;
    const zip_int64_t i = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (i < 0) return std::nullopt;
    return i;
}

Zip::Status Zip::read(qint64 index, const QString& password, QByteArray& out) const {
    out.clear();
    if (!archive_) return Status::Damaged;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &st) != 0) return Status::Damaged;
    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (encrypted && password.isEmpty()) return Status::NeedsPassword;
    // An encryption this libzip cannot decrypt is refused before it is tried: opening it with a
    // password loses memory inside the library (1.7.3) on every attempt.
    if (encrypted && !zip_encryption_method_supported(st.encryption_method, 0)) return Status::Unsupported;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kMaxPartBytes)) return Status::TooLarge;

    const QByteArray pass = password.toUtf8();
    zip_file_t* file = encrypted
                           ? zip_fopen_index_encrypted(archive_, zip_uint64_t(index), 0, pass.constData())
                           : zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) {
        switch (zip_error_code_zip(zip_get_error(archive_))) {
        case ZIP_ER_WRONGPASSWD:
            return Status::WrongPassword;
        case ZIP_ER_NOPASSWD:
            return Status::NeedsPassword;
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_COMPNOTSUPP:
            return Status::Unsupported;
        default:
            return Status::Damaged;
        }
    }
    Status status = Status::Ok;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            // A password that passes the quick check but is still wrong shows only here, as a
            // checksum or inflate error of the decrypted data.
            status = encrypted ? Status::WrongPassword : Status::Damaged;
            break;
        }
        if (got == 0) break;
        if (out.size() + got > kMaxPartBytes) {
            status = Status::TooLarge;
            break;
        }
        out.append(buffer, qsizetype(got));
    }
    zip_fclose(file);
    if (status != Status::Ok) out.clear();
    return status;
}

} // namespace imports::detail
