// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Splits a fuzzer's bytes into the texts an operation takes. Fields are
// separated by a 0xFF byte (which UTF-8 never holds) and read as UTF-8;
// missing fields are empty. Small alphabets make the interesting cases
// (symbols that coincide, separators inside codes) common, so the first byte
// of each field may pick one: see field().
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // The next field as UTF-8 text.
    QString text()
    {
        size_t end = m_pos;
        while (end < m_size && m_data[end] != 0xFF)
            ++end;
        const QString field =
            QString::fromUtf8(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(end - m_pos));
        m_pos = end < m_size ? end + 1 : end;
        return field;
    }

    // The next byte as a number, 0 when none is left.
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};
