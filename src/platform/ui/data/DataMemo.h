#pragma once
// A data-aware memo ("TDBMemo"): edits a text field over several lines. Same protocol as
// DataEdit: the first change puts the dataset into Edit, the text reaches the field on exit
// and on post, Esc discards it.

#include "ui/data/FieldDataLink.h"
#include "ui/core/Form.h"
#include "ui/controls/Memo.h"

namespace ui {

class DataMemo : public Memo, public CommitsOnExit, public FieldBinding {
    Q_OBJECT
public:
    DataMemo(QWidget* parent, std::string name);
    ~DataMemo() override;

    void commitInput() override;
    bool hasPendingInput() const override { return m_link.modified; }
    void reset();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void show();
    bool m_showing = false;
};

} // namespace ui
