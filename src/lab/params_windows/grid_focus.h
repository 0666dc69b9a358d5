#pragma once
// The computation page's tables losing the focus: each clears its selection and the
// handles it showed on the calculation plots.

class FrmWizPellix;

namespace lab::params::windows {

// Part of AttachParamPanels; the connections go with the tables.
void AttachGridFocus(FrmWizPellix& window);

}  // namespace lab::params::windows
