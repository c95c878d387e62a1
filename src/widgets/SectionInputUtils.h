#pragma once

#include <initializer_list>

class QAction;
class QWidget;

// Enter (or the keypad's Enter) in any of the inputs runs the command, once
// the input has applied its own rule to what was typed: the search panels of
// the reservation sections use it for their period inputs.
void RunCommandOnEnter(QAction* command, std::initializer_list<QWidget*> inputs);
