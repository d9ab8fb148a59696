// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace vantrel {

// Why an operation did not do what was asked, in words fit for the user or a
// log. Never empty: a failure without a reason is a bug. `told`: the user has
// been told already, by the part that failed (the progress file tells of a
// write it could not make), so the caller tells no one again.
struct Failure {
    QString message;
    bool told = false;
};

// What an operation that can fail with a reason gives back: its value, or the
// reason it has none. Replaces the pairs (bool + QString *why, an optional
// whose reason is lost) that let a caller forget the reason. The windows tell
// the user through the notifier; a Result is turned into a notice at that one
// edge, where the operation is called.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_message(std::move(failure.message)), m_told(failure.told)
    {
        Q_ASSERT_X(!m_message.isEmpty(), "Result", "a failure must say why");
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &value() const &
    {
        Q_ASSERT_X(ok(), "Result::value", "asked for the value of a failure");
        return *m_value;
    }
    T &value() &
    {
        Q_ASSERT_X(ok(), "Result::value", "asked for the value of a failure");
        return *m_value;
    }
    T &&value() &&
    {
        Q_ASSERT_X(ok(), "Result::value", "asked for the value of a failure");
        return std::move(*m_value);
    }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }
    // Empty on success.
    const QString &message() const { return m_message; }
    bool told() const { return m_told; }

private:
    std::optional<T> m_value;
    QString m_message;
    bool m_told = false;
};

// An operation that gives nothing back but may fail.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_message(std::move(failure.message)), m_told(failure.told)
    {
        Q_ASSERT_X(!m_message.isEmpty(), "Result", "a failure must say why");
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }
    bool told() const { return m_told; }

private:
    bool m_failed = false;
    QString m_message;
    bool m_told = false;
};

using Status = Result<void>;

} // namespace vantrel
