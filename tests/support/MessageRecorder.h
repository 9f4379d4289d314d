// Stands in for message boxes in tests: keeps every box and answers OK at once.
#pragma once

#include "Dialogs.h"

#include <gtest/gtest.h>

#include <vector>

class MessageRecorder : public IMessagePresenter {
  public:
    MessageRecorder() { m_previous = SetMessagePresenter(this); }
    ~MessageRecorder() override { SetMessagePresenter(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Present(const TMessageBox& box) override { Boxes.push_back(box); }

    // The texts of the recorded boxes, in order.
    std::vector<std::string> Texts() const;
    void Clear() { Boxes.clear(); }

    std::vector<TMessageBox> Boxes;

  private:
    IMessagePresenter* m_previous = nullptr;
};

// A fixture for GUI tests: every box is recorded, none is shown.
class GuiTest : public ::testing::Test {
  protected:
    MessageRecorder Recorder;
};
