// Stand-in page until the real front end is built: shows the workspace status that the
// native side answers, so that a start of the program shows it is alive.
const status = document.getElementById("status");
const bridge = window.__QUILLORY__;

function describe(value) {
  if (value && typeof value === "object" && "message" in value) return value.message;
  return typeof value === "string" ? value : JSON.stringify(value);
}

if (!bridge) {
  status.textContent = "请在羽笺桌面应用中打开。";
} else {
  bridge
    .invoke("get_workspace_status", {})
    .then((value) => {
      const ready = value && value.configured && value.available;
      status.textContent = ready ? `工作区：${value.path}` : "尚未选择工作区。";
    })
    .catch((error) => {
      status.textContent = `工作区状态读取失败：${describe(error)}`;
    });
}
