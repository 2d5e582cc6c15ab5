// Shows the text of data/message.json, fetched from the same server.
const message = document.getElementById("message");
fetch("data/message.json")
  .then((response) => response.json())
  .then((data) => {
    message.textContent = data.text;
  })
  .catch((error) => {
    message.textContent = "The message did not load: " + error;
  });
