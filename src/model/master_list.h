#pragma once
// tMasterList: an ordered list that owns its records, the base of every record list in the chart
// file sections. Records are created by the list's factory (AddNew) or handed over by the caller.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/errors.h"

namespace ws {

template <typename T>
class tMasterList {
public:
    using Record = T;

    tMasterList() = default;
    virtual ~tMasterList() = default;
    tMasterList(const tMasterList&) = delete;
    tMasterList& operator=(const tMasterList&) = delete;
    tMasterList(tMasterList&&) noexcept = default;
    tMasterList& operator=(tMasterList&&) noexcept = default;

    // Appends and returns the index.
    int32_t Add(std::unique_ptr<T> record) {
        items_.push_back(std::move(record));
        return Count() - 1;
    }
    // Creates a record with the list's factory, appends it and returns it (the list keeps ownership).
    T* AddNew() {
        items_.push_back(New());
        return items_.back().get();
    }
    // ERangeError outside 0..Count()-1.
    T* Get(int32_t index) const { return items_.at(Checked(index)).get(); }
    T* operator[](int32_t index) const { return Get(index); }
    T* Last() const {
        if (items_.empty()) throw ERangeError();
        return items_.back().get();
    }
    // Replaces the record at index and hands the old one back.
    std::unique_ptr<T> Put(int32_t index, std::unique_ptr<T> record) {
        std::swap(items_[Checked(index)], record);
        return record;
    }
    // index may be Count() (append).
    void Insert(int32_t index, std::unique_ptr<T> record) {
        if (index < 0 || index > Count()) throw ERangeError();
        items_.insert(items_.begin() + index, std::move(record));
    }
    // Removes the record at index and hands it to the caller.
    std::unique_ptr<T> Extract(int32_t index) {
        auto record = std::move(items_[Checked(index)]);
        items_.erase(items_.begin() + index);
        return record;
    }
    void Delete(int32_t index) { Extract(index); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    // Stable, so records that compare equal keep their order.
    void Sort(const std::function<bool(const T&, const T&)>& less) {
        std::stable_sort(items_.begin(), items_.end(), [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
            if (!a || !b) return static_cast<bool>(a) && !b;  // empty slots last
            return less(*a, *b);
        });
    }
    // Drops empty slots (left by Put with nullptr).
    void Pack() {
        items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    }
    void Reserve(int32_t n) {
        if (n > 0) items_.reserve(static_cast<size_t>(n));
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

protected:
    // The list's factory.
    virtual std::unique_ptr<T> New() const { return std::make_unique<T>(); }

private:
    size_t Checked(int32_t index) const {
        if (index < 0 || index >= Count()) throw ERangeError();
        return static_cast<size_t>(index);
    }
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace ws
