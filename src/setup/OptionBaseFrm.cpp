/*
 * Defines the settings page base constructor, which only passes the parent on.
 */
#include "setup/OptionBaseFrm.h"

TOptionBaseFrame::TOptionBaseFrame(QWidget* parent) : QWidget(parent) {}
