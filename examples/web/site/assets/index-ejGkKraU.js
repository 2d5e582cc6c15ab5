// Shows the text of /data/message.json, fetched from the same server, and
// the page's path: the server answers a client-side route, such as
// /settings, with index.html.
const message = document.getElementById("message");
document.getElementById("route").textContent = location.pathname;
fetch("/data/message.json")
  .then((response) => response.json())
  .then((data) => {
    message.textContent = data.text;
  })
  .catch((error) => {
    message.textContent = "The message did not load: " + error;
  });
