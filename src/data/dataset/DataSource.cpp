/*
 * Passes the events of one dataset on to the links registered with a data source, and keeps the
 * pointers among the three consistent as any of them goes away. A link enters and leaves links_
 * through setDataSource() or its destructor, and a data source attaches to and detaches from its
 * dataset in the same way. The pointers are raw and own nothing, so each side clears the other's
 * pointer before it tells anyone.
 */
#include "data/dataset/DataSource.h"

#include "data/dataset/ClientDataSet.h"

#include <algorithm>
#include <exception>

namespace lirko {

// --- DataLink

DataLink::DataLink() = default;

DataLink::~DataLink() {
    if (dataSource_)
        std::erase(dataSource_->links_, this);
}

void DataLink::setDataSource(DataSource* dataSource) {
    if (dataSource == dataSource_)
        return;
    // Taken before the switch, because active() looks through dataSource_ and would answer for the
    // new source afterwards.
    const bool wasActive = active();
    if (dataSource_)
        std::erase(dataSource_->links_, this);
    dataSource_ = dataSource;
    if (dataSource_)
        dataSource_->links_.push_back(this);
    if (active() != wasActive)
        activeChanged();
}

ClientDataSet* DataLink::dataSet() const {
    return dataSource_ ? dataSource_->dataSet() : nullptr;
}

bool DataLink::active() const {
    const ClientDataSet* set = dataSet();
    return set && set->active();
}

bool DataLink::editing() const {
    const ClientDataSet* set = dataSet();
    return set && set->editing();
}

bool DataLink::edit() {
    if (dataSource_)
        dataSource_->edit();
    // The answer is the state reached, so it is false when there is no dataset or AutoEdit kept
    // the source from editing.
    return editing();
}

void DataLink::dataSetScrolled(int /*distance*/) {
    dataSetChanged();
}

void DataLink::dataSetChanged() {
    recordChanged(nullptr);
}

// --- DataSource

DataSource::DataSource(QString name)
    : name_(std::move(name)), alive_(std::make_shared<bool>(true)) {
}

DataSource::~DataSource() {
    *alive_ = false;
    // Read while the dataset is still attached; after the detach there is nothing left to ask.
    const bool wasActive = dataSet_ && dataSet_->active();
    if (dataSet_)
        dataSet_->detachDataSource(this);
    dataSet_ = nullptr;
    const std::vector<DataLink*> links = std::move(links_);
    links_.clear();
    for (DataLink* link : links) {
        // Cleared before the link hears of it, so that inside activeChanged() the link already
        // finds no source and its destructor will not reach into this one.
        link->dataSource_ = nullptr;
        if (wasActive)
            link->activeChanged();
    }
}

void DataSource::setDataSet(ClientDataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    const bool wasActive = dataSet_ && dataSet_->active();
    if (dataSet_)
        dataSet_->detachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attachDataSource(this);
    const bool isActive = dataSet_ && dataSet_->active();
    // Sent also when both datasets are open, since the links must then turn to other fields and
    // rows.
    if (wasActive || isActive)
        forEachLink([](DataLink& link) { link.activeChanged(); });
}

void DataSource::edit() {
    if (autoEdit_ && dataSet_ && dataSet_->state() == DataSetState::dsBrowse)
        dataSet_->edit();
}

void DataSource::forEachLink(const std::function<void(DataLink&)>& event) {
    // Links may detach, and this data source may be destroyed, by what a link does.
    const std::shared_ptr<bool> alive = alive_;
    // A copy, because a link that attaches or detaches during the event changes links_ and would
    // invalidate the loop's iterators.
    const std::vector<DataLink*> links = links_;
    // A link that fails does not keep the links after it from hearing of the change; its error
    // goes on once all have heard (the first, when several fail).
    std::exception_ptr failure;
    for (DataLink* link : links) {
        // Must come before the look into links_, which is gone once the data source is destroyed;
        // the local alive keeps the flag itself readable.
        if (!*alive)
            break;
        if (std::find(links_.begin(), links_.end(), link) == links_.end())
            continue;
        try {
            event(*link);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void DataSource::dataSetDestroyed() {
    // Cleared first, so the links see an inactive source and do not call into the dying dataset.
    dataSet_ = nullptr;
    forEachLink([](DataLink& link) { link.activeChanged(); });
}

} // namespace lirko
